// What other subsystems ask of a shape's outline: the shape preferences' reach, whether a point
// lies near the outline, and one path segment flattened into the shared polyline buffer.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

class shape;
struct ShapeControlPoint;

// The shape preferences that other tools read: the reach (16.16 document pixels) within which a
// point counts as on an outline, and the flag byte handed to the hit test with it.
struct ShapePreferences {
  int32_t reach = 20 << 16;
  uint8_t flags = 0;
};
ShapePreferences& shape_preferences();

// A shape layer's path: its point count, whether it is open, and its control points (count + 1
// of them, the last repeating the first).
struct ShapePath {
  int16_t count = 0;
  bool open = false;
  const ShapeControlPoint* points = nullptr;
};
ShapePath shape_path(const shape& s);

// True when the shape's own contour passes nearer to the 16.16 document point than the
// tolerance (16.16 window pixels) at the front view's zoom; subpaths are not tested. Items that
// hit tests skip (flag 0x40) are tested only with force nonzero. False without a front document
// window.
bool shape_hit_test(const shape& s, FixedPoint point, int32_t tolerance, uint8_t force);
// The distance (16.16) from the point to the segment leaving from, flattened at 1.0: to the
// nearest point of each of its pieces, a piece no longer than the minimum edge length counting
// as its start point. 0x7FFFFFFF when nothing was flattened.
int32_t segment_distance(const ShapeControlPoint& from, const ShapeControlPoint& to, FixedPoint point,
                         int32_t minimum_edge);
// The Euclidean distance of two 16.16 points, rounded to 16.16.
int32_t point_distance(FixedPoint a, FixedPoint b);
