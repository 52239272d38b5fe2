// Whether a point lies inside an outline, by counting how the outline's edges cross the
// horizontal ray from the point toward increasing x. One per-edge rule serves the fill test of
// a shape, the test of a CShape contour and the hit test of a stroke outline.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

class CShape;
class shape;
struct ContourPoint;
struct FlatPoint;
struct ShapeControlPoint;

// The product of two 16.16 values as 16.16.
using CrossingMultiply = int32_t (*)(int32_t, int32_t);
// The exact product rounded to nearest, ties to even: the contour test's multiply.
int32_t crossing_exact_multiply(int32_t a, int32_t b);
// The Toolbox's multiply: the shape and stroke tests'.
int32_t crossing_toolbox_multiply(int32_t a, int32_t b);

// +1 or -1 (the edge's vertical direction) when the edge a -> b crosses the ray from t, else 0.
// The row of the edge's upper end does not count and that of its lower end does, so a vertex
// shared by two edges running on in the same vertical direction counts once.
int16_t crossing_contribution(FixedPoint t, FixedPoint a, FixedPoint b, CrossingMultiply multiply);
// The count grows by the contribution under the non-zero rule, by its size under even-odd.
void add_crossing(int16_t& count, int16_t contribution, bool non_zero);
// Inside: a non-zero count under the non-zero rule, an odd one under even-odd.
bool crossing_count_inside(int16_t count, bool non_zero);

// The contour test's state, handed to CShape::WalkContour as its context.
struct CrossingTestRecord {
  int16_t crossing_count = 0;
  FixedPoint test_point;
  FixedPoint previous_point;
  bool non_zero = true;
};

int16_t cshape_crossing_begin(void* record, FixedPoint p, ContourPoint* point);
int16_t cshape_crossing_edge(void* record, FixedPoint p, ContourPoint* point);
// 1 when the point is outside, which stops a stopping walk.
int16_t cshape_crossing_result(void* record, CShape* contour);

// The shape test's state, one for the program; the stroke hit test shares its rule flag, test
// point and count.
struct ShapeCrossingState {
  int16_t crossing_count = 0;
  FixedPoint test_point;
  FixedPoint previous_point;
  bool non_zero = true;
};
ShapeCrossingState& shape_crossing_state();

int16_t shape_crossing_begin(const FlatPoint& p, ShapeControlPoint* point);
int16_t shape_crossing_edge(const FlatPoint& p, ShapeControlPoint* point);
int16_t shape_crossing_result(shape* s);

// The 16.16 document point lies inside the shape's outline by its fill rule; each contour of a
// compound shape must hold it.
bool point_in_shape(FixedPoint point, shape& s);
// The same for a shape with subpaths, whose contours' answers combine by the shape's fill rule
// (a point in a hole is outside).
bool point_in_shape_group(FixedPoint point, shape& group);
