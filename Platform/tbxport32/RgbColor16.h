// The colour of the drawing calls: three 16-bit channels, 0 to 65535.
#pragma once

#include <cstdint>

struct RgbColor16 {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

static_assert(sizeof(RgbColor16) == 6);
