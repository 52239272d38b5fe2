// The settings of Color Select and New From Color Range, kept between uses: each extent is a
// fraction of the whole 12-bit range (up to 2), each feather a fraction of its extent.
#pragma once

#include <cstdint>

struct ColorSelectSettings {
  double hue_extent = 0.2, hue_feather = 1.0;
  double saturation_extent = 1.0, saturation_feather = 1.0;
  double lightness_extent = 1.0, lightness_feather = 1.0;
  // The sliders' 16.16 values, in the order above; the weights are built from these.
  int32_t working[6] = {};
  uint32_t target_colour = 0;  // 0x00RRGGBB
  uint8_t inverse = 0;
  uint8_t working_inverse = 0;
};
