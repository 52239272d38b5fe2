// A colour as hue, saturation and lightness with 12-bit components (0 ... 4095 each). The hue
// has the packed form's origin: blue 0, red 1365, green 2731; callers interpolating it wrap
// with 0xFFF.
#pragma once

#include <cstdint>

struct Hls12 {
  int16_t hue = 0;
  int16_t saturation = 0;
  int16_t lightness = 0;
};
