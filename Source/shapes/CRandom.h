// A seedable generator object: the Park-Miller minimal standard generator in Schrage's form,
// with a small table of values in (-1/3, +1/3) filled from its seed. Callers draw by advancing
// the state and multiplying it by the scale.
#pragma once

#include <array>
#include <cstdint>

class CRandom {
 public:
  static constexpr int32_t kSeedWhenNoTicks = 0x1234567;
  static constexpr int32_t kTableSize = 191;

  // Seeded from the tick count, or kSeedWhenNoTicks when that is not positive.
  CRandom();
  virtual ~CRandom() = default;

  // Refills the table from the seed, taken as it is (even when not positive).
  virtual void Reseed(int32_t seed);
  // Advances the state once and returns the new state.
  int32_t Next();
  // The state, or kSeedWhenNoTicks for a seed that is not positive.
  void Seed(int32_t seed);
  // Next() times the scale: a value in (0, 1).
  float Draw() { return static_cast<float>(Next()) * scale; }

  int32_t state = 0;
  int16_t index = 0;
  float scale = 4.656613e-10f;  // 2^-31
  std::array<float, kTableSize> table{};
};
