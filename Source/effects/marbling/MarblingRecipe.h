#pragma once

#include <cstdint>
#include <vector>

// One pass of the rake through the whole area. Lengths are fractions: the spacing of the area's
// extent across the motion, the wavelength of its extent along it; waviness and pull are in
// units of the spacing, the offset a fraction of it, the phase in periods.
struct MarblingPass {
  uint8_t horizontal = 1;  // 1: the rake moves along the rows, its tines one above the other
  float waviness = 0.5f;
  float wavelength = 0.25f;
  float phase = 0.0f;
  float spacing = 0.16667f;
  float pull = 0.5f;       // positive: toward increasing x (or y)
  float offset = 0.0f;
};

// The passes in the order they are drawn, and how the pixels are sampled: 1 nearest, 2 one
// bilinear sample, 3 supersampled from nearest pixels, anything else supersampled bilinearly.
struct MarblingRecipe {
  std::vector<MarblingPass> passes;
  int16_t quality = 1;
};
