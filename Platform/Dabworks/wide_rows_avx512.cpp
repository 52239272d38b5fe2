// The round dab's rows and the layer cover on sixteen lanes, for the processors with AVX-512. This file alone is
// built with those instructions, and without fused multiply-adds anywhere, so that the row
// geometry it shares with the other forms and every lane's arithmetic round as theirs do.
#include "dabs/round_rows.h"
#include "wide_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
#include "dabs/round_lanes8.h"
#include <immintrin.h>

#include <algorithm>

namespace dabworks {

namespace {

// Every lane; the zeroing forms keep the compiler from reading an undefined register for lanes
// they would leave alone.
constexpr __mmask16 kAll = 0xFFFF;


// The cover over a layer's pixels, sixteen at a time: the eight-lane form's integer arithmetic
// (wide_rows_avx2.cpp), its quotient estimated from the numerator converted whole (the unsigned
// conversion takes it below 2^32 as it is) times a refined reciprocal, and corrected by the
// remainder in the same way, so that any estimate within one of the quotient comes out exact.
inline __m512i cover_layer16(__m512i d, __m512i c, __m512i w) {
  const __m512i byte = _mm512_set1_epi32(0xFF);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i top = _mm512_maskz_srli_epi32(kAll, d, 24);
  const __m512i a = _mm512_xor_si512(top, byte);
  // The opacity grows towards opaque by the weight: a + ((255 - a) w + 32767) / 65535.
  const __m512i y = _mm512_add_epi32(_mm512_mullo_epi32(top, w), _mm512_set1_epi32(32767));
  const __m512i grown = _mm512_add_epi32(a, _mm512_maskz_srli_epi32(kAll, _mm512_add_epi32(_mm512_add_epi32(y, one), _mm512_maskz_srli_epi32(kAll, y, 16)), 16));
  const __m512i new_top = _mm512_maskz_slli_epi32(kAll, _mm512_xor_si512(grown, byte), 24);
  const __m512i colour = _mm512_and_si512(c, _mm512_set1_epi32(0x00FFFFFF));
  // The lanes that come out the paint's colour whatever the weight: clear pixels take it whole
  // (their wd is 0), a pixel that already holds it keeps it (c ws + c wd + floor(s / 2) gives c
  // for any s > 0), and lanes of weight 0 are left as they were anyway. Within one stroke nearly
  // every group is of these, and only the opacity moves.
  const __mmask16 takes_colour = _mm512_cmpeq_epi32_mask(top, byte) |
                                 _mm512_cmpeq_epi32_mask(_mm512_and_si512(d, _mm512_set1_epi32(0x00FFFFFF)), colour) |
                                 _mm512_cmpeq_epi32_mask(w, zero);
  __m512i out;
  if (takes_colour == kAll) {
    out = colour;
  } else {
    const __m512i ws = _mm512_sub_epi32(_mm512_maskz_slli_epi32(kAll, w, 8), w);
    const __m512i wd = _mm512_mullo_epi32(_mm512_xor_si512(w, _mm512_set1_epi32(0xFFFF)), a);
    const __m512i s = _mm512_add_epi32(ws, wd);
    const __m512i h = _mm512_maskz_srli_epi32(kAll, s, 1);
    const __m512 sf = _mm512_maskz_cvtepi32_ps(kAll, s);
    __m512 inverse = _mm512_maskz_rcp14_ps(kAll, sf);
    inverse = _mm512_mul_ps(inverse, _mm512_sub_ps(_mm512_set1_ps(2.0f), _mm512_mul_ps(sf, inverse)));
    const __m512i s_less = _mm512_sub_epi32(s, one);
    out = zero;
    for (int shift = 16; shift >= 0; shift -= 8) {
      const __m512i ds = _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, d, shift), byte);
      const __m512i cs = _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, c, shift), byte);
      const __m512i num = _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(cs, ws), _mm512_mullo_epi32(ds, wd)), h);
      __m512i q = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(_mm512_maskz_cvtepu32_ps(kAll, num), inverse));
      const __m512i rest = _mm512_sub_epi32(num, _mm512_mullo_epi32(q, s));
      q = _mm512_mask_add_epi32(q, _mm512_cmpgt_epi32_mask(rest, s_less), q, one);
      q = _mm512_mask_sub_epi32(q, _mm512_cmplt_epi32_mask(rest, zero), q, one);
      out = _mm512_or_si512(out, _mm512_maskz_slli_epi32(kAll, q, shift));
    }
  }
  out = _mm512_or_si512(out, new_top);
  // A zero weight leaves the pixel as it was (the reference is not asked there).
  return _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(w, zero), out, d);
}

}  // namespace

bool sixteen_lane_rows_built() { return true; }

namespace {

// The canvas mix sixteen pixels at a time, as the eight-lane form works it (wide_rows_avx2.cpp):
// each channel moves by floor(((w >> 1) (c - d) + 0x3FFF) / 2^15), which is
// -floor(((w >> 1) (d - c) + 0x4000) / 2^15), the rounding multiply of the difference taken the
// other way round, negated (one multiply and two subtractions for 32 channels). Channels go in
// 16-bit lanes, the low unpacking holding pixels 4j and 4j + 1 of each 128-bit lane j, the high
// one 4j + 2 and 4j + 3, and each pixel's halved weight is spread over its four channels by one
// permutation to match.
struct CanvasMix16 {
  __attribute__((always_inline)) __m512i operator()(__m512i d, __m512i c, __m256i w) const {
    // (The permutations read its low sixteen words only.)
    const __m512i halved = _mm512_castsi256_si512(_mm256_srli_epi16(w, 1));
    auto moved = [&](__m512i d16, __m512i c16, __m512i spread) __attribute__((always_inline)) {
      const __m512i weight = _mm512_permutexvar_epi16(spread, halved);
      return _mm512_sub_epi16(d16, _mm512_mulhrs_epi16(weight, _mm512_sub_epi16(d16, c16)));
    };
    const __m512i lo = moved(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(c, zero), spread_lo);
    const __m512i hi = moved(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(c, zero), spread_hi);
    return _mm512_mask_blend_epi8(kTops, _mm512_packus_epi16(lo, hi), d);
  }

  const __m512i zero = _mm512_setzero_si512();
  // Word k of 128-bit lane j takes pixel 4j + k / 4's weight (the low unpacking), or pixel
  // 4j + 2 + k / 4's (the high one).
  const __m512i spread_lo = _mm512_set_epi16(13, 13, 13, 13, 12, 12, 12, 12, 9, 9, 9, 9, 8, 8, 8, 8,
                                             5, 5, 5, 5, 4, 4, 4, 4, 1, 1, 1, 1, 0, 0, 0, 0);
  const __m512i spread_hi = _mm512_add_epi16(spread_lo, _mm512_set1_epi16(2));
  // The top byte of each pixel, kept.
  static constexpr __mmask64 kTops = 0x8888888888888888ull;
};

struct LayerMix16 {
  __attribute__((always_inline)) __m512i operator()(__m512i d, __m512i c, __m256i w) const {
    return cover_layer16(d, c, _mm512_maskz_cvtepu16_epi32(kAll, w));
  }
};

// A run of n pixels sixteen at a time (mix(d, c, w) of sixteen pixels, their paint and 16-bit
// weights), the last pixels through masked lanes, which read and write nothing beyond the run.
// kPassEmpty: a group without paint is passed by (common at a dab's edges and under the grain),
// where its test costs the mix less than it saves.
template <bool kPassEmpty, typename Mix>
__attribute__((always_inline)) inline void run16(uint32_t* line, const uint16_t* weights, const uint32_t* colours, __m512i same,
                                                 int32_t n, const Mix& mix) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
    if (kPassEmpty && _mm256_testz_si256(w, w)) continue;
    const __m512i d = _mm512_loadu_si512(line + i);
    const __m512i c = colours ? _mm512_loadu_si512(colours + i) : same;
    _mm512_storeu_si512(line + i, mix(d, c, w));
  }
  if (i < n) {
    const __mmask16 mask = static_cast<__mmask16>((1u << (n - i)) - 1);
    const __m256i w = _mm256_maskz_loadu_epi16(mask, weights + i);
    const __m512i d = _mm512_maskz_loadu_epi32(mask, line + i);
    const __m512i c = colours ? _mm512_maskz_loadu_epi32(mask, colours + i) : same;
    _mm512_mask_storeu_epi32(line + i, mask, mix(d, c, w));
  }
}

// Each row's run of a block, the lanes set up once for the block: a dab's rows are short, and
// setting them up again for each row costs about as much as a group's mix.
template <bool kPassEmpty, typename Mix>
__attribute__((always_inline)) inline void rows16(const CoverRows& rows, const Mix& mix) {
  // (A copy the pixels' stores cannot reach, so that its fields stay in registers.)
  const CoverRows k = rows;
  const __m512i same = _mm512_set1_epi32(static_cast<int32_t>(k.paint));
  each_cover_row(k, [&](uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t, int32_t n)
                        __attribute__((always_inline)) { run16<kPassEmpty>(line, weights, colours, same, n, mix); });
}

}  // namespace

int32_t sixteen_lane_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                                      int32_t n) {
  run16<false>(line, weights, colours, _mm512_set1_epi32(static_cast<int32_t>(paint)), n, CanvasMix16{});
  return n;
}

int32_t sixteen_lane_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                                     int32_t n) {
  run16<true>(line, weights, colours, _mm512_set1_epi32(static_cast<int32_t>(paint)), n, LayerMix16{});
  return n;
}

void sixteen_lane_cover_canvas_rows(const CoverRows& rows) { rows16<false>(rows, CanvasMix16{}); }
void sixteen_lane_cover_layer_rows(const CoverRows& rows) { rows16<true>(rows, LayerMix16{}); }

void sixteen_lane_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  // The rim (a pixel or two at each end of a row) goes eight pixels at a time, as on the eight
  // lanes; the run of whole share between sixteen at a time.
  RoundLanes8 lanes(k);
  const __m512 zero = _mm512_setzero_ps(), steps = _mm512_set1_ps(4096.0f), p = _mm512_set1_ps(static_cast<float>(k.P));
  const __m512 offsets = _mm512_set_ps(15.0f, 14.0f, 13.0f, 12.0f, 11.0f, 10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f,
                                       2.0f, 1.0f, 0.0f);
  const double origin = k.lx + 0.5 - k.fx;
  auto rows = [&](auto unit_gain) __attribute__((always_inline)) {
    walk_wide_round_rows<decltype(unit_gain)::value, false, StrengthForm::kAny>(
        k, lanes, coverage, spans, y0, y1,
        [&](uint16_t* row, const RowPlace& place, int32_t inside_begin, int32_t inside_end) __attribute__((always_inline)) {
          const __m512 q = _mm512_set1_ps(static_cast<float>(place.Q)), r = _mm512_set1_ps(static_cast<float>(place.R));
          auto inside8 = [&](int32_t x) __attribute__((always_inline)) { RoundLanes8::store(row, x, lanes.inside(x)); };
          auto inside16 = [&](int32_t x) __attribute__((always_inline)) {
            const __m512 d = _mm512_add_ps(_mm512_set1_ps(static_cast<float>(origin + x)), offsets);
            const __m512 d2 =
                _mm512_maskz_max_ps(kAll, _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(p, d), q), d), r), zero);
            const __m512i step = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(d2, steps));
            const __m512i weight = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, step, k.weighted, 4);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm512_maskz_cvtusepi32_epi16(kAll, weight));
          };
          int32_t x = inside_begin;
          if (inside_end - inside_begin >= 16) {
            for (; x + 16 <= inside_end; x += 16) inside16(x);
            if (x < inside_end) inside16(inside_end - 16);
          } else {
            for (; x + 8 <= inside_end; x += 8) inside8(x);
            if (x < inside_end) inside8(inside_end - 8);
          }
        });
  };
  if (k.gain == 1.0f)
    rows(std::true_type{});
  else
    rows(std::false_type{});
}

}  // namespace dabworks

#else

namespace dabworks {

bool sixteen_lane_rows_built() { return false; }
void sixteen_lane_round_rows(const RoundRows&, uint16_t*, RowSpan*, int32_t, int32_t) {}
int32_t sixteen_lane_cover_layer_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
int32_t sixteen_lane_cover_canvas_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
void sixteen_lane_cover_canvas_rows(const CoverRows&) {}
void sixteen_lane_cover_layer_rows(const CoverRows&) {}

}  // namespace dabworks

#endif
