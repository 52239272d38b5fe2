// std::round, std::lround, std::floor and std::ceil inline, for the values every dab rounds (its
// place, size and pen values on their grids, its box): the same results, halves away from zero
// and the sign of a zero kept, without the library call the baseline instruction set needs.
#pragma once

#include <cmath>
#include <cstdint>
#include <emmintrin.h>

namespace dabworks {

inline double round_half_away(double v) {
  // Beyond 2^52 (and for infinities and NaN) a double is already whole.
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double t = static_cast<double>(static_cast<int64_t>(v));   // towards zero
  const __m128d rest = _mm_set_sd(v - t);                         // exact
  // The step up or down comes from the compares' masks, not from a branch: a dab's place, size
  // and pressure fall above or below the half at random, and a mispredicted branch would cost
  // each of them more than all of this. (t + 0 - 0 is t, but for -0, which the sign below mends.)
  const __m128d one = _mm_set_sd(1.0);
  const __m128d up = _mm_and_pd(_mm_cmpge_sd(rest, _mm_set_sd(0.5)), one);
  const __m128d down = _mm_and_pd(_mm_cmple_sd(rest, _mm_set_sd(-0.5)), one);
  const double r = (t + _mm_cvtsd_f64(up)) - _mm_cvtsd_f64(down);
  return std::copysign(r, v);
}

// std::floor and std::ceil alike (a zero result keeps the sign of v, as theirs does).
inline double floor_exact(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  double t = static_cast<double>(static_cast<int64_t>(v));
  if (t > v) t -= 1.0;
  return t == 0.0 ? std::copysign(0.0, v) : t;
}
inline double ceil_exact(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  double t = static_cast<double>(static_cast<int64_t>(v));
  if (t < v) t += 1.0;
  return t == 0.0 ? std::copysign(0.0, v) : t;
}

inline long round_to_long(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::lround(v);
  return static_cast<long>(round_half_away(v));
}

}  // namespace dabworks
