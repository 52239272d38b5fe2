// The engine's seeded generator (Park-Miller, 16807 mod 2^31 - 1): the same seed gives the same
// sequence on every machine, so a replayed stroke lays the same marks.
#pragma once

#include <cstdint>

class DabRandom {
 public:
  explicit DabRandom(uint32_t seed = 1) { reseed(seed); }

  void reseed(uint32_t seed) {
    state_ = static_cast<int32_t>(seed % 2147483647u);
    if (state_ == 0) state_ = 19088743;
  }
  uint32_t state() const { return static_cast<uint32_t>(state_); }

  // The next value in 1 ... 2^31 - 2 (Schrage's method keeps it inside 32 bits).
  int32_t next() {
    const int32_t hi = state_ / 127773, lo = state_ % 127773;
    int32_t t = 16807 * lo - 2836 * hi;
    if (t <= 0) t += 2147483647;
    state_ = t;
    return t;
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() - 1) / 2147483646.0; }

 private:
  int32_t state_ = 1;
};
