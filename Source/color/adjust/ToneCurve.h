// One tone curve of Correct Colors: the curve both as 16.16 values (0x10000 full output, not
// clamped) and as output levels 0 ... 255, with the parameters its shapes are built from.
#pragma once

#include <cstdint>

constexpr int kToneKnots = 5;  // at levels 0, 64, 128, 192, 255

struct ToneCurve {
  int16_t brightness_param = 50;  // 0 ... 100, 50 neutral
  int16_t contrast_param = 50;
  int16_t knot_offsets[kToneKnots] = {};  // -100 ... 100
  int32_t fixed_values[256] = {};
  int16_t levels[256] = {};
};
