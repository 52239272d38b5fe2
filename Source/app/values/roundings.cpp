#include "app/values/roundings.h"

#include <cmath>

namespace {

// The processor's truncating conversion: a value outside the 32-bit range (or NaN) gives the
// "integer indefinite" 0x80000000 instead of undefined behaviour.
int32_t truncate_to_int32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

}  // namespace

Fixed fixed_from_real(double x) { return truncate_to_int32(x * 65536.0 + 0.5); }

double real_from_fixed(Fixed f) { return f / 65536.0; }

int32_t round_to_nearest(double x) {
  return truncate_to_int32(x >= 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

int16_t round_half_away_to_short(float x) {
  const double y = (x >= 0 || std::isnan(x)) ? double(x) + 0.5 : double(x) - 0.5;
  return static_cast<int16_t>(truncate_to_int32(y));
}
