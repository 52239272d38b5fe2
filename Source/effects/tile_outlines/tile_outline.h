// The outline of a mosaic or tessellation tile: a polygon of 16.16 pixel coordinates (y pointing
// down) whose point n repeats point 0, so that edge k runs from point k to point k + 1 without
// index arithmetic, with its bounds kept by whoever changes the points. Records come from the
// mosaic's pool (new_tile_outline) and go back with vlr_free; whoever receives one from an
// operation here owns it.
//
// Orientation: S = sum over the edges of (x(k+1) - x(k)) (y(k) + y(k+1) - 2 y(0)); 1 when
// S >= 0, 0 otherwise. With y down, a clockwise outline on screen has orientation 0; the left
// normal (uy, -ux) of its edges points outward.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/tree/ListNode.h"
#include "QZLongPoint.h"
#include "QZLongRect.h"

struct TileOutline {
  ListNode link;     // in result lists; meaningless outside one
  int16_t count = 0; // n
  LongRect bounds;   // 16.16, of points 0 to n - 1
  LongPoint points[1];  // n + 1 in the record: h is x, v is y
};

// The bytes of a record of n points with its closing copy.
constexpr size_t tile_outline_bytes(int16_t n) {
  return offsetof(TileOutline, points) + sizeof(LongPoint) * (static_cast<size_t>(n) + 1);
}

// A byte copy of the whole record; null when the pool has no room.
TileOutline* copy_outline(const TileOutline* outline);
void compute_outline_bounds(TileOutline* outline);
// Every point, the closing copy and the bounds moved by (dx, dy), 16.16.
void translate_outline(TileOutline* outline, int32_t dx, int32_t dy);
// Every point, the closing copy and the bounds multiplied by the 16.16 factors.
void scale_outline(TileOutline* outline, int32_t sx, int32_t sy);
// S of the orientation rule, in pixels.
double outline_orientation_sum(const TileOutline* outline);
// Reverses the outline unless it already has the orientation (0 or 1); true in both cases.
bool set_outline_orientation(TileOutline* outline, int16_t orientation);
// Twice the enclosed area, positive, 16.16; outlines wider or taller than 128 pixels are summed
// in floating point and saturate at 32767.0.
int32_t outline_double_area(const TileOutline* outline);
// Inside by the even-odd rule of a ray toward increasing x, edges half-open at their top.
bool outline_contains_point(LongPoint point, const TileOutline* outline);
