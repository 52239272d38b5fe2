// A round dab's row arithmetic on eight 32-bit lanes, shared by the forms that run on 256-bit
// registers or wider (wide_rows_avx2.cpp, wide_rows_avx512.cpp); only files built for them
// include it. These are the four-lane form's operations, in the same order, so every weight
// comes out the same.
#pragma once

#include <immintrin.h>

#include "dabs/round_rows.h"

namespace dabworks {

namespace {

// The strength applied to eight coverages in 32-bit lanes, as StampStrength::apply does it:
// flat, then (c * o + 32767) / 65535, which with c * o = hi * 65536 + lo is
// hi + (hi + lo + 32767) / 65535, that last quotient 0, 1 or 2.
inline __m256i strengthened(__m256i coverage, uint32_t opacity, bool flat) {
  const __m256i low = _mm256_set1_epi32(0xFFFF), bias = _mm256_set1_epi32(32767);
  if (flat) coverage = _mm256_and_si256(_mm256_cmpgt_epi32(coverage, bias), low);
  if (opacity == 65535) return coverage;
  const __m256i product = _mm256_mullo_epi32(coverage, _mm256_set1_epi32(static_cast<int32_t>(opacity)));
  const __m256i hi = _mm256_srli_epi32(product, 16);
  const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(hi, _mm256_and_si256(product, low)), bias);
  return _mm256_sub_epi32(_mm256_sub_epi32(hi, _mm256_cmpgt_epi32(sum, _mm256_set1_epi32(65534))),
                          _mm256_cmpgt_epi32(sum, _mm256_set1_epi32(131069)));
}

// Eight pixels of a row from column x: each one's squared normalised distance in single
// precision; at the rim its profile step gathered from the table (at most last_step), the
// profile times the pixel's share of the shape (clamp((1 - sqrt(d2)) b + 0.5, 0, 1)) times the
// gain, below 65535, then the stamp strength; inside the rim the weighted table's entry. The
// lanes' offsets are exact (dab centres lie on a 1/256 pixel grid), so a pixel's weight is the
// same whichever group works it out.
struct RoundLanes8 {
  explicit RoundLanes8(const RoundRows& rows)
      : k(rows), b(_mm256_set1_ps(rows.b)), gain(_mm256_set1_ps(rows.gain)), last_step(_mm256_set1_ps(rows.last_step)),
        p(_mm256_set1_ps(static_cast<float>(rows.P))), origin(rows.lx + 0.5 - rows.fx), profile(rows.profile),
        weighted(rows.weighted), opacity(rows.opacity), flat(rows.flat) {}

  void set_row(const RowPlace& place) {
    q = _mm256_set1_ps(static_cast<float>(place.Q));
    r = _mm256_set1_ps(static_cast<float>(place.R));
  }
  // The lanes' offsets from the centre along the row, from column x.
  __m256 offsets(int32_t x) const {
    return _mm256_add_ps(_mm256_set1_ps(static_cast<float>(origin + x)), _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f));
  }
  // The squared normalised distance at offsets d along rows whose quadratics have q and r.
  __m256 distance2(__m256 d, __m256 row_q, __m256 row_r) const {
    return _mm256_max_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(p, d), row_q), d), row_r), _mm256_setzero_ps());
  }
  __m256 distance2(int32_t x) const { return distance2(offsets(x), q, r); }
  __m256i rim(int32_t x) const { return rim_at(distance2(x)); }
  __m256i rim_at(__m256 d2) const {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 share = _mm256_min_ps(
        one, _mm256_max_ps(zero, _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, _mm256_sqrt_ps(d2)), b), _mm256_set1_ps(0.5f))));
    const __m256i step = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_min_ps(d2, last_step), _mm256_set1_ps(4096.0f)));
    const __m256 entry = _mm256_i32gather_ps(profile, step, 4);
    return strengthened(
        _mm256_cvttps_epi32(_mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(entry, share), gain), _mm256_set1_ps(65535.0f))),
        opacity, flat);
  }
  __m256i inside(int32_t x) const {
    return _mm256_i32gather_epi32(weighted, _mm256_cvttps_epi32(_mm256_mul_ps(distance2(x), _mm256_set1_ps(4096.0f))), 4);
  }
  static void store(uint16_t* row, int32_t x, __m256i weight) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(weight, weight), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm256_castsi256_si128(packed));
  }

  const RoundRows& k;
  __m256 b, gain, last_step, p;
  __m256 q = _mm256_setzero_ps(), r = _mm256_setzero_ps();
  double origin;
  // Held here, not read through k: the stores of the weights could alias k for all the
  // compiler knows, which made it load them again for every group.
  const float* profile;
  const int32_t* weighted;
  uint32_t opacity;
  bool flat;
};

}  // namespace

}  // namespace dabworks
