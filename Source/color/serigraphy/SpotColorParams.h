// The settings of one spot-colour separation, kept for the run: how the distance from colour 1
// is measured and smoothed, where it is cut, and the ink colour the new layer is filled with.
#pragma once

#include <cstdint>

struct SpotColorParams {
  float edge = 1.0f;        // smoothing radius of the distance field, pixels
  float threshold = 0.28f;  // cut level per unit of total weight
  float dist_weighting = 1.0f;
  float hue_weighting = 0.0f;
  float sat_weighting = 0.0f;
  float lum_weighting = 0.0f;
  uint32_t color1 = 0;  // 0x00RRGGBB, the colour separated
  uint32_t color2 = 0;  // the ink colour
};
