// One pen sample: position in 16.16 paint-target pixels, time in ticks of 1/60 s, and the pen
// values in 16.16 with 1.0 = 0x10000 (tilt as a fraction of 90 degrees, bearing and rotation as
// fractions of a full turn).
#pragma once

#include <cstdint>

struct BrushSavePnt {
  int32_t h;
  int32_t v;
  int32_t time;
  int32_t pressure;
  int32_t tilt;
  int32_t bearing;
  int32_t wheel;
  int32_t rotation;
};

static_assert(sizeof(BrushSavePnt) == 32);
