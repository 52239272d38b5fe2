// The round dab's rows on sixteen lanes, for the processors with AVX-512. This file alone is
// built with those instructions, and without fused multiply-adds anywhere, so that the row
// geometry it shares with the other forms and every lane's arithmetic round as theirs do.
#include "dabs/round_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
#include "dabs/round_lanes8.h"
#include <immintrin.h>

#include <algorithm>

namespace dabworks {

namespace {

// Every lane; the zeroing forms keep the compiler from reading an undefined register for lanes
// they would leave alone.
constexpr __mmask16 kAll = 0xFFFF;

}  // namespace

bool sixteen_lane_rows_built() { return true; }

void sixteen_lane_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  const int32_t width = k.width;
  // The rim (a pixel or two at each end of a row) goes eight pixels at a time, as on the eight
  // lanes; the run of whole share between sixteen at a time.
  RoundLanes8 lanes(k);
  const __m512 zero = _mm512_setzero_ps(), steps = _mm512_set1_ps(4096.0f), p = _mm512_set1_ps(static_cast<float>(k.P));
  const __m512 offsets = _mm512_set_ps(15.0f, 14.0f, 13.0f, 12.0f, 11.0f, 10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f,
                                       2.0f, 1.0f, 0.0f);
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
    if (end - begin < 8) {
      begin = std::min(begin, width - 8);
      end = begin + 8;
    }
    lanes.set_row(place);
    const __m512 q = _mm512_set1_ps(static_cast<float>(place.Q)), r = _mm512_set1_ps(static_cast<float>(place.R));
    auto rim = [&](int32_t x) __attribute__((always_inline)) { RoundLanes8::store(row, x, lanes.rim(x)); };
    auto inside8 = [&](int32_t x) __attribute__((always_inline)) { RoundLanes8::store(row, x, lanes.inside(x)); };
    auto inside16 = [&](int32_t x) __attribute__((always_inline)) {
      const __m512 d = _mm512_add_ps(_mm512_set1_ps(static_cast<float>(origin + x)), offsets);
      const __m512 d2 = _mm512_maskz_max_ps(kAll, _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(p, d), q), d), r), zero);
      const __m512i step = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(d2, steps));
      const __m512i weight = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, step, k.weighted, 4);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm512_maskz_cvtusepi32_epi16(kAll, weight));
    };
    const int32_t inside_begin = std::max(place.inside_begin, begin), inside_end = std::min(place.inside_end, end);
    if (!k.weighted || inside_end - inside_begin < 8) {
      for (int32_t x = begin; x < end; x += 8) rim(std::min(x, end - 8));
      continue;
    }
    // Groups are laid out from the inside run's ends, so that as few as possible straddle the rim.
    for (int32_t x = inside_begin - 8; x > begin - 8; x -= 8) rim(std::max(x, begin));
    int32_t x = inside_begin;
    if (inside_end - inside_begin >= 16) {
      for (; x + 16 <= inside_end; x += 16) inside16(x);
      if (x < inside_end) inside16(inside_end - 16);
    } else {
      for (; x + 8 <= inside_end; x += 8) inside8(x);
      if (x < inside_end) inside8(inside_end - 8);
    }
    for (x = inside_end; x < end; x += 8) rim(std::min(x, end - 8));
  }
}

}  // namespace dabworks

#else

namespace dabworks {

bool sixteen_lane_rows_built() { return false; }
void sixteen_lane_round_rows(const RoundRows&, uint16_t*, RowSpan*, int32_t, int32_t) {}

}  // namespace dabworks

#endif
