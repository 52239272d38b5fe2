#include "shapes/uniform_random.h"

#include "kernel_time.h"

int32_t uniform_random_state = 0;
uint8_t uniform_random_seeded = 0;

namespace {

constexpr int32_t kModulus = 2147483647;
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // modulus / multiplier
constexpr int32_t kRemainder = 2836;   // modulus % multiplier

}  // namespace

void seed_uniform_random(int32_t seed) {
  uniform_random_state = seed;
  uniform_random_seeded = 1;
}

float uniform_random() {
  if (!uniform_random_seeded) {
    const int32_t ticks = static_cast<int32_t>(GetTickCount());
    seed_uniform_random(ticks > 0 ? ticks : kUniformSeedWhenNoTicks);
  }
  // Schrage's method keeps the product inside 32 bits.
  const int32_t s = uniform_random_state;
  int32_t next = kMultiplier * (s % kQuotient) - kRemainder * (s / kQuotient);
  if (next <= 0) next += kModulus;
  uniform_random_state = next;
  // The largest states round up to 1 in single precision; they stay just below it.
  const float value = static_cast<float>(static_cast<double>(next) * (1.0 / 2147483648.0));
  return value < 1.0f ? value : 0.99999994f;
}
