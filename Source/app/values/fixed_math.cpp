/*
 * The logarithm, exponential and power go through double and come back to 16.16 pinned to its
 * range. The roundings to short wrap instead, and the vector length is worked out in integers with
 * 2.30 fractions.
 */
#include "app/values/fixed_math.h"

#include <cmath>
#include <cstdlib>

#include "tbx_fixed.h"

namespace {

constexpr double kRoundingBias = 1.1920928955078125e-7;  // 2^-23

// Round to nearest, ties to even, as the processor's default mode; the 32-bit integer wraps to
// its low 16 bits. Out-of-range values give the processor's integer indefinite.
int16_t low16_of_nearest(double y) {
  if (!(y > -2147483648.5 && y < 2147483647.5)) return 0;  // 0x80000000 has low half 0
  return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(y)));
}

Fixed fixed_from_result(double y) {
  // Results beyond 16.16 are pinned to its ends: the exponential of 11.0, about 59874, gives
  // 0x7FFFFFFF.
  if (y > 32767.9999847) return 0x7FFFFFFF;
  if (y < -32768.0) return INT32_MIN;
  return static_cast<int32_t>(y * 65536.0 + 0.5);
}

}  // namespace

int16_t round_double_to_short(double x) {
  // The bias tips an exact half outwards: 2.5 gives 3 and -2.5 gives -3.
  return low16_of_nearest(x >= 0 ? x + kRoundingBias : x - kRoundingBias);
}

int16_t round_float_to_short(float x) {
  const float y = static_cast<float>(x >= 0 ? double(x) + kRoundingBias : double(x) - kRoundingBias);
  return low16_of_nearest(y);
}

Fixed fixed_log(Fixed a) {
  if (a <= 0) return INT32_MIN;
  return fixed_from_result(std::log(a / 65536.0));
}

Fixed fixed_exp(Fixed a) { return fixed_from_result(std::exp(a / 65536.0)); }

Fixed fixed_pow(Fixed a, Fixed b) {
  if (a <= 20) return 0;
  return fixed_from_result(std::pow(a / 65536.0, b / 65536.0));
}

int32_t fixed_hypot(int32_t a, int32_t b) {
  const int64_t abs_a = std::llabs(int64_t(a));
  const int64_t abs_b = std::llabs(int64_t(b));
  const int64_t big = abs_a > abs_b ? abs_a : abs_b;
  const int64_t small = abs_a > abs_b ? abs_b : abs_a;
  if (small < 8) return static_cast<int32_t>(big);
  // Scaling by the larger side keeps the squares small. For 3000 and 4000 the ratio is 0.75, the
  // sum 1.5625 and the root 1.25, so the result is 5000.
  const int64_t ratio = (small << 30) / big;
  const int64_t sum = ((ratio * ratio) >> 30) + (int64_t(1) << 30);
  const uint32_t root = static_cast<uint32_t>(tbx_fraction_sqrt(static_cast<Fract>(sum)));
  return static_cast<int32_t>(static_cast<uint32_t>((big * int64_t(root)) >> 30));
}
