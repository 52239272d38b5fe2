/*
 * Rounds floats down to 16-bit integers and measures vectors with table lookups instead of a
 * square root. The two routines share no state.
 */
#include "shapes/outline_numerics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int16_t floor_to_int(float x) {
  const double nudged = static_cast<double>(x) - 0.49999988;
  // Out of the 32-bit range the conversion gives the processor's integer indefinite, whose low
  // half is 0.
  if (!(nudged > -2147483648.5 && nudged < 2147483647.5)) return 0;
  // Only the low 16 bits are kept, so 40000.0 gives -25536.
  return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(nudged)));
}

namespace {

constexpr int kRatioSteps = 4096;   // min / max in 1/4096ths
constexpr int kAngleSteps = 8192;   // 0 ... an eighth of a turn

struct DistanceTables {
  int16_t angle_of_ratio[kRatioSteps + 1];
  int32_t secant[kAngleSteps + 1];  // 16.16
  DistanceTables() {
    const double eighth = std::atan(1.0);
    for (int r = 0; r <= kRatioSteps; ++r)
      angle_of_ratio[r] = static_cast<int16_t>(std::lround(std::atan(r / double{kRatioSteps}) / eighth * kAngleSteps));
    for (int a = 0; a <= kAngleSteps; ++a)
      secant[a] = static_cast<int32_t>(std::lround(65536.0 / std::cos(a * eighth / kAngleSteps)));
  }
};

}  // namespace

int32_t table_distance(int32_t dx, int32_t dy) {
  // The tables are built once, on the first call.
  static const DistanceTables tables;
  const int64_t a = std::llabs(dx), b = std::llabs(dy);
  const int64_t larger = std::max(a, b), smaller = std::min(a, b);
  if (larger == 0) return 0;
  const auto ratio = static_cast<size_t>(smaller * kRatioSteps / larger);
  // For (3, 4) the ratio is 3072 and the secant about 1.25 in 16.16, so the result is about 5.0 in
  // 16.16.
  const int64_t length = larger * tables.secant[static_cast<size_t>(tables.angle_of_ratio[ratio])];
  // Lengths of 32768 and more don't fit 16.16 and stop at INT32_MAX.
  return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}
