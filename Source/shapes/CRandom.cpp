/*
 * Steps a 31-bit multiplicative generator; Reseed also advances it once for each table entry, so
 * the first draw afterwards carries on from the state of the last entry.
 */
#include "shapes/CRandom.h"

#include "QZPlatform.h"

namespace {

constexpr int32_t kModulus = 0x7FFFFFFF;
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // modulus / multiplier
constexpr int32_t kRemainder = 2836;   // modulus % multiplier

}  // namespace

CRandom::CRandom() {
  const int32_t ticks = TQZPlatformUtilities::TickCount();
  Reseed(ticks > 0 ? ticks : kSeedWhenNoTicks);
}

void CRandom::Reseed(int32_t seed) {
  state = seed;
  for (float& entry : table) {
    Next();
    entry = static_cast<float>(static_cast<double>(static_cast<float>(state) * scale) * 0.6666667 - 0.3333333);
  }
  index = 0;
}

int32_t CRandom::Next() {
  // Schrage's method keeps the product inside 32 bits.
  int32_t next = kMultiplier * (state % kQuotient) - kRemainder * (state / kQuotient);
  // A state of 127773 gives 0 - 2836, which the modulus lifts to 2147480811.
  if (next <= 0) next += kModulus;
  state = next;
  return state;
}

void CRandom::Seed(int32_t seed) { state = seed > 0 ? seed : kSeedWhenNoTicks; }
