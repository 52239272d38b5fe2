// std::round and std::lround inline, for the values every dab rounds (its place, size and pen
// values on their grids): the same results, halves away from zero and the sign of a zero kept,
// without the library call the baseline instruction set needs.
#pragma once

#include <cmath>
#include <cstdint>

namespace dabworks {

inline double round_half_away(double v) {
  // Beyond 2^52 (and for infinities and NaN) a double is already whole.
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double t = static_cast<double>(static_cast<int64_t>(v));   // towards zero
  const double rest = v - t;                                      // exact
  const double r = rest >= 0.5 ? t + 1.0 : rest <= -0.5 ? t - 1.0 : t;
  return std::copysign(r, v);
}

inline long round_to_long(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::lround(v);
  return static_cast<long>(round_half_away(v));
}

}  // namespace dabworks
