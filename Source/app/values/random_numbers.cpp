/*
 * One state word, seeded from the tick count on first use, is stepped for each draw, and bits 15
 * to 30 of the new state are the result. Reading the state seeds it as well, so a caller need not
 * prepare anything.
 */
#include "app/values/random_numbers.h"

#include "kernel_time.h"

int32_t g_random_state = 0;
uint8_t g_random_seeded = 0;

namespace {

constexpr int32_t kParkMillerModulus = 2147483647;
constexpr int32_t kParkMillerMultiplier = 16807;
constexpr int32_t kSchrageQuotient = 127773;  // modulus / multiplier
constexpr int32_t kSchrageRemainder = 2836;   // modulus % multiplier

void seed_if_needed() {
  if (g_random_seeded != 0) return;
  const uint32_t ticks = GetTickCount();
  g_random_state = ticks != 0 ? static_cast<int32_t>(ticks) : kRandomSeedWhenNoTicks;
  g_random_seeded = 1;
}

uint16_t next_high_bits() {
  advance_random_seed();
  return static_cast<uint16_t>((g_random_state >> 15) & 0xFFFF);
}

}  // namespace

void advance_random_seed() {
  seed_if_needed();
  const int32_t state = g_random_state;
  // Splitting the state by the quotient keeps both products within 32 bits, where state * 16807
  // could overflow. The difference can be negative, and adding the modulus brings it back into
  // range.
  int32_t next = kParkMillerMultiplier * (state % kSchrageQuotient) - kSchrageRemainder * (state / kSchrageQuotient);
  if (next <= 0) next += kParkMillerModulus;
  g_random_state = next;
}

uint16_t random16() { return next_high_bits(); }

int32_t random_seed_value() {
  seed_if_needed();
  return g_random_state;
}

uint16_t random_centre_distance16() {
  const int32_t a = next_high_bits();
  const int32_t b = next_high_bits();
  const int32_t c = next_high_bits();
  const int32_t mean = (a + b + c) / 3;
  // A mean of 40000 gives an offset of 7232 and a result of 14464.
  const int32_t offset = mean - 32768;
  return static_cast<uint16_t>(2 * (offset < 0 ? -offset : offset));
}
