// Which frisket's outline passes nearest to a point: how a press picks a path by its line.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "document/tree/ListNode.h"
#include "selection/frisket.h"


// Searching the list from the front, the frisket whose outline (or the outline of one of its
// holes) passes within the tolerance (16.16 document units) of the point, the nearest winning
// (a later frisket only when strictly nearer). The members of an open group are tested and
// found one by one; the members of a closed group count for the group. Null when none is near.
Frisket* find_nearest_frisket_outline(ListHead& list, const LongPoint& point, int32_t tolerance);

// Where the nearest outline passes: searched one top-level frisket at a time with one shared
// radius (16.16), which each hit nearer than it lowers, so that after all calls the outputs name
// the nearest hit of the whole list (a tie keeps the earlier one). The container is the item
// the outline belongs to for the caller (the top-level frisket, or the member of an open group);
// index is the edge (t its 16.16 position along it) or, with t 0, the vertex nearest. Outputs
// are written only for a hit nearer than the incoming radius.
struct NearestOutlineHit {
  Frisket* container = nullptr;
  Frisket* frisket = nullptr;
  int16_t index = 0;
  int32_t t = 0;
};
void find_nearest_outline_point(const LongPoint& point, int32_t* radius, Frisket* container, Frisket* frisket,
                                NearestOutlineHit* hit);
// The per-edge test of the running search, edge index from a to b.
void test_outline_segment(const FrisketPoint& a, const FrisketPoint& b, int16_t index);
