// The small arithmetic routines that the rasteriser, the span compositors and several effects
// share.
#pragma once

#include <cstdint>

// Stores value into count consecutive 32-bit words.
void fill_words(uint32_t* destination, uint16_t count, uint32_t value);

// The program's one pseudo-random generator (Park and Miller's minimal standard generator in
// Schrage's form). The span compositors read the state word directly after advancing it.
struct SharedRandomState {
  uint8_t seeded = 0;
  float scale = 0.0f;  // 2^-31 once seeded
  int32_t state = 0;   // 1 … 0x7FFFFFFE after the first step
};
extern SharedRandomState shared_random;
constexpr int32_t kRandomSeedWhenNoTicks = 0x1234567;

// One step; the first one seeds the state from the tick count.
void random_advance();
// One step, then state × scale: a value in (0, 1).
long double random_unit();
