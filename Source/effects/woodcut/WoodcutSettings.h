// What Woodcut keeps for the run of the program (never stored with the preferences). The field
// order is that of a stored woodcut preset, which holds these 24 bytes as they stand.
#pragma once

#include <cstdint>

enum : int16_t { kWoodcutColorsFromSet = 0, kWoodcutColorsAutomatic = 1, kWoodcutColorsExplicit = 2 };

struct WoodcutSettings {
  uint8_t output_black = 1;  // the black cut layer
  uint8_t output_color = 1;  // the flat colour layer
  int16_t color_source = kWoodcutColorsAutomatic;
  int16_t n_colors = 16;      // used entries of each colour table, 1 to 256
  int16_t erosion_time = 4;   // erosion passes of the black layer, 0 to 20
  float black_edge = 40.0f;   // high-pass radius that finds the black edges
  float erosion_edge = 2.0f;  // smoothing radius of each erosion pass
  float heaviness = 0.5f;     // how much of the image turns black, 0 to 1
  float color_edge = 3.0f;    // smoothing radius of the colour layer
};
static_assert(sizeof(WoodcutSettings) == 24, "a preset stores the settings as they lie in memory");
