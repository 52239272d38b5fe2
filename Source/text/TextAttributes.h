// The whole attribute set of a text layer in one record: what undo keeps before an attribute
// change and trades with the layer on undo and redo, and what a text_parameter_change command
// carries.
#pragma once

#include <cstdint>

#include "text/geometry/float_geometry.h"

class TQZFont;

struct TextAttributes {
  FloatPoint origin;
  TQZFont* font = nullptr;  // not owned
  int32_t justification = 0;
  float point_size = 0;
  float ratio = 0;
  float angle = 0;
  float slant = 0;
  float tracking = 0;
  float leading = 0;
  int32_t shadow_method = 0;
  int32_t curve_mode = 0;
  float centering = 0;
  uint32_t colour = 0;
  float opacity = 0;
  int16_t composite_method = 0;
  float blur = 0;
  int32_t blur_method = 0;
  float motion_direction = 0;
  uint32_t shadow_colour = 0;
  float shadow_opacity = 0;
  int16_t shadow_composite_method = 0;
  float shadow_blur = 0;
  int32_t shadow_blur_method = 0;
  float shadow_motion_direction = 0;
  FloatPoint shadow_offset;
};
