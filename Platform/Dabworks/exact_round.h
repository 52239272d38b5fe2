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
  // The largest double below a half, added with v's sign, carries v past the next whole number
  // exactly when v lies half way there or beyond; truncating then gives the rounding, without a
  // branch (a dab's place, size and pressure fall above or below the half at random). A half
  // itself would not do: 0.49999999999999994 + 0.5 rounds up to one. (The sign mends -0.)
  const double t = static_cast<double>(static_cast<int64_t>(v + std::copysign(0.49999999999999994, v)));
  return std::copysign(t, v);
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

// The same of two values at once (a dab's box takes three such pairs, its two axes alike).
inline __m128d floor_exact2(__m128d v) {
  const __m128d sign = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0);
  // Below 2^31 each truncates through the 32-bit conversion; beyond it (and for NaN) one at a time.
  if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, v), _mm_set1_pd(2147483648.0))) != 3)
    return _mm_set_pd(floor_exact(_mm_cvtsd_f64(_mm_unpackhi_pd(v, v))), floor_exact(_mm_cvtsd_f64(v)));
  __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
  t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, v), one));
  const __m128d zero = _mm_cmpeq_pd(t, _mm_setzero_pd());
  return _mm_or_pd(_mm_andnot_pd(zero, t), _mm_and_pd(zero, _mm_and_pd(v, sign)));
}
inline __m128d ceil_exact2(__m128d v) {
  const __m128d sign = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0);
  if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, v), _mm_set1_pd(2147483648.0))) != 3)
    return _mm_set_pd(ceil_exact(_mm_cvtsd_f64(_mm_unpackhi_pd(v, v))), ceil_exact(_mm_cvtsd_f64(v)));
  __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
  t = _mm_add_pd(t, _mm_and_pd(_mm_cmplt_pd(t, v), one));
  const __m128d zero = _mm_cmpeq_pd(t, _mm_setzero_pd());
  return _mm_or_pd(_mm_andnot_pd(zero, t), _mm_and_pd(zero, _mm_and_pd(v, sign)));
}

inline long round_to_long(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::lround(v);
  return static_cast<long>(round_half_away(v));
}

}  // namespace dabworks
