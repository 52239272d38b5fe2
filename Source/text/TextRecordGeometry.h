// Where a text record stands and how it is placed: its origin, the placement parameters (size,
// angle in radians, horizontal and vertical scale, shear, the two flips), the placement
// transform built from them (a 2 by 2 matrix and a translation), and four point pairs of the
// text on a curve.
#pragma once

#include <cstdint>

struct TextRecordGeometry {
  double origin[2] = {0.0, 0.0};
  double size = 0.0;
  double angle = 0.0;
  double scale_h = 1.0;
  double scale_v = 1.0;
  double shear = 0.0;
  uint8_t flip_h = 0;
  uint8_t flip_v = 0;
  float matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // a11, a12, a21, a22
  float translation[2] = {0.0f, 0.0f};
  float point_pairs[8] = {};
};
