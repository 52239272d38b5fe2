// How text space is placed in the curve's straight frame: flips, the two direction factors, the
// slant, the overall size, the angle (radians) and the translation.
#pragma once

#include <cstdint>

#include "text/geometry/float_geometry.h"

struct PlacementParams {
  uint8_t flip_horizontal = 0;
  uint8_t flip_vertical = 0;
  double horizontal_factor = 1.0;
  double vertical_factor = 1.0;
  double slant = 0.0;
  double size = 1.0;
  double angle = 0.0;
  double origin_x = 0.0;
  double origin_y = 0.0;

  // The glyph matrix of these values, computed in double precision.
  FloatAffine ToAffine() const;
};
