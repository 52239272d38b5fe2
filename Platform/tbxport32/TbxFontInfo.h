// Metrics of the current port's font, in pixels.
#pragma once

#include <cstdint>

struct TbxFontInfo {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t widMax = 0;
  int16_t leading = 0;
};
