// The part of one tile outline that lies outside another: when the mosaic lays a tile, the
// tile must keep out of the grout outline of every tile already laid. Both outlines come in at
// orientation 1 with current bounds; the pieces go out at orientation 0 with their bounds.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct TileOutline;

// result (emptied first) receives the pieces of a minus b, each owned by the caller (freed with
// vlr_free); crossed tells whether the boundaries met. b's point order is reversed while this
// runs and put back before it returns. False when memory ran out; pieces finished by then stay
// in the list.
bool subtract_outline(const TileOutline* a, TileOutline* b, ListHead* result, uint8_t* crossed);
// The outline of a result list's node.
inline TileOutline* outline_of_link(ListNode* node) { return reinterpret_cast<TileOutline*>(node); }
