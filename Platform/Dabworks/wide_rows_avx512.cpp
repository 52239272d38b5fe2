// The round dab's rows on sixteen lanes, for the processors with AVX-512. This file alone is
// built with those instructions, and without fused multiply-adds anywhere, so that the row
// geometry it shares with the other forms and every lane's arithmetic round as theirs do.
#include "dabs/round_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
#include <immintrin.h>

#include <algorithm>

namespace dabworks {

namespace {

// Every lane; the zeroing forms keep the compiler from reading an undefined register for lanes
// they would leave alone.
constexpr __mmask16 kAll = 0xFFFF;

// StampStrength::apply on sixteen coverages, as the eight-lane form does it.
inline __m512i strengthened16(__m512i coverage, uint32_t opacity, bool flat) {
  const __m512i low = _mm512_set1_epi32(0xFFFF), bias = _mm512_set1_epi32(32767), one = _mm512_set1_epi32(1);
  if (flat) coverage = _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(coverage, bias), low);
  if (opacity == 65535) return coverage;
  const __m512i product = _mm512_mullo_epi32(coverage, _mm512_set1_epi32(static_cast<int32_t>(opacity)));
  const __m512i hi = _mm512_maskz_srli_epi32(kAll, product, 16);
  const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(hi, _mm512_and_si512(product, low)), bias);
  __m512i out = _mm512_mask_add_epi32(hi, _mm512_cmpgt_epi32_mask(sum, _mm512_set1_epi32(65534)), hi, one);
  out = _mm512_mask_add_epi32(out, _mm512_cmpgt_epi32_mask(sum, _mm512_set1_epi32(131069)), out, one);
  return out;
}

}  // namespace

bool sixteen_lane_rows_built() { return true; }

void sixteen_lane_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  const int32_t width = k.width;
  const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), half = _mm512_set1_ps(0.5f);
  const __m512 b = _mm512_set1_ps(k.b), gain = _mm512_set1_ps(k.gain), full = _mm512_set1_ps(65535.0f);
  const __m512 steps = _mm512_set1_ps(4096.0f), last_step = _mm512_set1_ps(k.last_step);
  const __m512 lanes = _mm512_set_ps(15.0f, 14.0f, 13.0f, 12.0f, 11.0f, 10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f,
                                     2.0f, 1.0f, 0.0f);
  const __m512 p = _mm512_set1_ps(static_cast<float>(k.P));
  const double origin = k.lx + 0.5 - k.fx;
  for (int32_t y = y0; y < y1; ++y) {
    uint16_t* row = coverage + static_cast<size_t>(y) * width;
    RowPlace place;
    if (!place_row(k, y, place)) {
      std::fill(row, row + width, uint16_t{0});
      spans[y] = RowSpan{};
      continue;
    }
    clear_outside(row, width, place.begin, place.end);
    spans[y] = RowSpan{static_cast<int16_t>(place.begin), static_cast<int16_t>(place.end)};
    int32_t begin = place.begin, end = place.end;
    if (end <= begin) continue;
    if (end - begin < 16) {
      begin = std::min(begin, width - 16);
      end = begin + 16;
    }
    const __m512 q = _mm512_set1_ps(static_cast<float>(place.Q)), r = _mm512_set1_ps(static_cast<float>(place.R));
    // The lanes' offsets are exact (dab centres lie on a 1/256 pixel grid), so a pixel's distance
    // is the same whichever group works it out.
    auto distance2 = [&](int32_t x) __attribute__((always_inline)) {
      const __m512 d = _mm512_add_ps(_mm512_set1_ps(static_cast<float>(origin + x)), lanes);
      return _mm512_maskz_max_ps(kAll, _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(p, d), q), d), r), zero);
    };
    auto store = [&](int32_t x, __m512i weight) __attribute__((always_inline)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm512_maskz_cvtusepi32_epi16(kAll, weight));
    };
    auto rim = [&](int32_t x) __attribute__((always_inline)) {
      const __m512 d2 = distance2(x);
      const __m512 share = _mm512_maskz_min_ps(
          kAll, one,
          _mm512_maskz_max_ps(kAll, zero, _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(one, _mm512_maskz_sqrt_ps(kAll, d2)), b), half)));
      const __m512i step = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(_mm512_maskz_min_ps(kAll, d2, last_step), steps));
      const __m512 entry = _mm512_mask_i32gather_ps(zero, kAll, step, k.profile, 4);
      store(x, strengthened16(_mm512_maskz_cvttps_epi32(kAll, _mm512_maskz_min_ps(kAll, _mm512_mul_ps(_mm512_mul_ps(entry, share), gain), full)),
                              k.opacity, k.flat));
    };
    auto inside = [&](int32_t x) __attribute__((always_inline)) {
      const __m512i step = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(distance2(x), steps));
      store(x, _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, step, k.weighted, 4));
    };
    const int32_t inside_begin = std::max(place.inside_begin, begin), inside_end = std::min(place.inside_end, end);
    if (!k.weighted || inside_end - inside_begin < 16) {
      for (int32_t x = begin; x < end; x += 16) rim(std::min(x, end - 16));
      continue;
    }
    for (int32_t x = inside_begin - 16; x > begin - 16; x -= 16) rim(std::max(x, begin));
    int32_t x = inside_begin;
    for (; x + 16 <= inside_end; x += 16) inside(x);
    if (x < inside_end) inside(inside_end - 16);
    for (x = inside_end; x < end; x += 16) rim(std::min(x, end - 16));
  }
}

}  // namespace dabworks

#else

namespace dabworks {

bool sixteen_lane_rows_built() { return false; }
void sixteen_lane_round_rows(const RoundRows&, uint16_t*, RowSpan*, int32_t, int32_t) {}

}  // namespace dabworks

#endif
