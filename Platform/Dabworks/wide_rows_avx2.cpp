// This file alone is compiled for processors with AVX2; it is called only once the running
// processor has reported them.
#include "wide_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "methods/cover_lanes.h"

namespace dabworks {

namespace {

struct WideLanes {
  using D = __m256d;
  static D from(__m128i v) { return _mm256_cvtepi32_pd(v); }
  static __m128i to(D x) { return _mm256_cvttpd_epi32(x); }
  static D set(double v) { return _mm256_set1_pd(v); }
  static D add(D a, D b) { return _mm256_add_pd(a, b); }
  static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D reciprocal(D s) {
    D x = _mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(s)));
    const D two = set(2.0);
    x = mul(x, sub(two, mul(s, x)));
    return mul(x, sub(two, mul(s, x)));
  }
};

}  // namespace

bool wide_rows_built() { return true; }

int32_t wide_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                             int32_t n) {
  return cover_layer_lanes<WideLanes>(line, weights, colours, paint, n);
}

// The engine's four-pixel loop on eight pixels: the unpacking and packing work within each
// 128-bit half, so the low half carries pixels 0 to 3 and the high half 4 to 7 throughout, and
// the multiply-add forms (w >> 1) * (c - d) + 0x3FFF exactly in 32 bits as there.
int32_t wide_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                              uint32_t paint, int32_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  const __m128i bias = _mm_set1_epi16(0x3FFF);
  const __m256i top = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i same_paint = _mm256_set1_epi32(static_cast<int32_t>(paint));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i halved = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)), 1);
    // (w >> 1, 0x3FFF) a pixel, pixels 0 to 3 in the low half and 4 to 7 in the high one.
    const __m256i pairs = _mm256_set_m128i(_mm_unpackhi_epi16(halved, bias), _mm_unpacklo_epi16(halved, bias));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
    const __m256i c = colours ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i)) : same_paint;
    const __m256i d_lo = _mm256_unpacklo_epi8(d, zero), d_hi = _mm256_unpackhi_epi8(d, zero);
    const __m256i diff_lo = _mm256_sub_epi16(_mm256_unpacklo_epi8(c, zero), d_lo);
    const __m256i diff_hi = _mm256_sub_epi16(_mm256_unpackhi_epi8(c, zero), d_hi);
    auto step = [&](__m256i diff, bool high, __m256i w) {
      const __m256i terms = high ? _mm256_unpackhi_epi16(diff, ones) : _mm256_unpacklo_epi16(diff, ones);
      return _mm256_srai_epi32(_mm256_madd_epi16(terms, w), 15);
    };
    const __m256i m0 = step(diff_lo, false, _mm256_shuffle_epi32(pairs, 0x00));
    const __m256i m1 = step(diff_lo, true, _mm256_shuffle_epi32(pairs, 0x55));
    const __m256i m2 = step(diff_hi, false, _mm256_shuffle_epi32(pairs, 0xAA));
    const __m256i m3 = step(diff_hi, true, _mm256_shuffle_epi32(pairs, 0xFF));
    const __m256i lo = _mm256_add_epi16(d_lo, _mm256_packs_epi32(m0, m1));
    const __m256i hi = _mm256_add_epi16(d_hi, _mm256_packs_epi32(m2, m3));
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    const __m256i out = _mm256_or_si256(_mm256_andnot_si256(top, mixed), _mm256_and_si256(top, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), out);
  }
  return i;
}

}  // namespace dabworks

#else

namespace dabworks {

bool wide_rows_built() { return false; }
int32_t wide_cover_canvas_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
int32_t wide_cover_layer_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }

}  // namespace dabworks

#endif
