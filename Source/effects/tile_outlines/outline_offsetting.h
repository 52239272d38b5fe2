// Outlines parallel to a tile at a distance: the grout outline of a tile (the tile grown by the
// grout width) and a tessellation cell pulled in by half the grout width. "Right" and "left"
// follow the left normal of the edges (tile_outline.h). Results come from the mosaic's pool and
// belong to the caller. Both offsets first drop, in the outline handed in, points closer than
// 1/256 pixel to the next one.
#pragma once

#include <cstdint>

#include "QZLongRect.h"

struct TileOutline;

// Every edge moved a (16.16) to its right, the moved edges joined by mitres, runs of edges whose
// direction reversed bridged and dropped, then loops removed; its bounds are its points'. Null
// without memory or when all but two edges or fewer survive.
TileOutline* offset_outline_trimmed(TileOutline* outline, int32_t a);
// Every edge moved a to its left, joined by mitres except at sharp convex corners, which get a
// two-point bevel, then loops removed; its bounds are left zero. Null without memory.
TileOutline* grow_outline_bevelled(TileOutline* outline, int32_t a);
// Cuts the outline at its first proper self-intersection and keeps one loop (the one whose box
// holds the reference box, or the longer when both do), until none is left. The same record
// when nothing was cut; otherwise a new one and the old freed. Null, with the old freed, when
// the pool cannot supply the loop kept.
TileOutline* remove_outline_loops(TileOutline* outline, const LongRect& reference);
