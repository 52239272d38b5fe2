// What other subsystems ask of a shape's outline: the shape preferences' reach, whether a point
// lies near the outline, and one path segment flattened into the shared polyline buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "document/tree/FixedPoint.h"
#include "shapes/curve_flattening.h"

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

// True when the 16.16 document point lies within the reach (16.16) of the shape's outline or of
// one of its subpaths.
bool shape_hit_test(const shape& s, FixedPoint point, int32_t reach, uint8_t flags);

// The shared polyline buffer of flatten_segment, in 16.16 document units.
std::vector<FlatPoint>& flattened_segment_points();
// Flattens the cubic segment (16.16 points) into the buffer, which is emptied first; the
// parameter is the flattening tolerance (16.16). A straight segment gives its two end points.
void flatten_segment(const int32_t start[2], const int32_t control1[2], const int32_t control2[2],
                     const int32_t end[2], int32_t parameter);
