#include "shapes/raster/numeric_routines.h"

#include <algorithm>

#include "QZPlatform.h"

void fill_words(uint32_t* destination, uint16_t count, uint32_t value) { std::fill_n(destination, count, value); }

SharedRandomState shared_random;

namespace {

constexpr int32_t kModulus = 0x7FFFFFFF;
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // modulus / multiplier
constexpr int32_t kRemainder = 2836;   // modulus % multiplier

}  // namespace

void random_advance() {
  int32_t s = shared_random.state;
  if (!shared_random.seeded) {
    s = TQZPlatformUtilities::TickCount();
    if (s <= 0) s = kRandomSeedWhenNoTicks;
    shared_random.seeded = 1;
    shared_random.scale = 0x1p-31f;
  }
  // Schrage's method keeps the product inside 32 bits.
  s = kMultiplier * (s % kQuotient) - kRemainder * (s / kQuotient);
  if (s <= 0) s += kModulus;
  shared_random.state = s;
}

long double random_unit() {
  random_advance();
  return static_cast<long double>(shared_random.state) * shared_random.scale;
}
