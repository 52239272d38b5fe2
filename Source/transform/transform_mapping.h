// The geometry of a free transform or a placed image, kept in a layer's twelve transform
// values (16.16): the source origin, the forward matrix (source to document), the backward
// matrix and the document position of the source origin.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct LayerTransformValues;

enum TransformValue : int {
  kSourceX = 0,
  kSourceY = 1,
  kForwardXX = 2,
  kForwardXY = 3,
  kForwardYX = 4,
  kForwardYY = 5,
  kBackwardXX = 6,
  kBackwardXY = 7,
  kBackwardYX = 8,
  kBackwardYY = 9,
  kDestX = 10,
  kDestY = 11,
};

// The interpolation a layer is rendered with (its first transform setting).
constexpr int16_t kNearestNeighbour = 0;
constexpr int16_t kBilinear = 1;

int32_t transform_value(const LayerTransformValues& t, int index);
void set_transform_value(LayerTransformValues& t, int index, int32_t value);
// A 16.16 point mapped from the source to the document, and back.
void map_point_forward(const LayerTransformValues& t, int32_t& x, int32_t& y);
void map_point_backward(const LayerTransformValues& t, int32_t& x, int32_t& y);
// The whole-pixel rectangle around a rectangle mapped forward: left and top rounded down,
// right and bottom up.
ShortRect transformed_rect_bounds(const LayerTransformValues& t, const ShortRect& source);
// Source and destination at the point, both matrices the identity.
void set_identity_transform(LayerTransformValues& t, int32_t x, int32_t y);
// The backward matrix recomputed as the inverse of the forward one; false, nothing changed,
// when the forward matrix is singular.
bool invert_transform(LayerTransformValues& t);
