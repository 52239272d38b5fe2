// The round dab's rows and the layer cover on sixteen lanes, for the processors with AVX-512. This file alone is
// built with those instructions, and without fused multiply-adds anywhere, so that the row
// geometry it shares with the other forms and every lane's arithmetic round as theirs do.
#include "dabs/round_rows.h"
#include "wide_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
#include "dabs/round_lanes8.h"
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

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
  // The opacity grows towards opaque by the weight: the top byte (255 - a) falls by
  // floor((top w + 32767) / 65535), worked out as the eight-lane form does.
  const __m512i t = _mm512_add_epi32(_mm512_mullo_epi32(top, w), _mm512_set1_epi32(32768));
  const __m512i fall = _mm512_maskz_srli_epi32(kAll, _mm512_add_epi32(t, _mm512_maskz_srli_epi32(kAll, t, 16)), 16);
  const __m512i new_top = _mm512_maskz_slli_epi32(kAll, _mm512_sub_epi32(top, fall), 24);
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
  // A dab of one paint (nearly every one) goes through rows that carry no colours to look at:
  // the rows' loop keeps its pointers in registers.
  if (!k.colours) {
    each_cover_row(k, [&](uint32_t* line, const uint16_t* weights, const uint32_t*, uint32_t, int32_t n)
                          __attribute__((always_inline)) { run16<kPassEmpty>(line, weights, nullptr, same, n, mix); });
    return;
  }
  each_cover_row(k, [&](uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t, int32_t n)
                        __attribute__((always_inline)) { run16<kPassEmpty>(line, weights, colours, same, n, mix); });
}

// A small dab's block (no wider than kSmallBlock16Width) two rows at a time, every group's lanes
// filled where the eight-lane form leaves a third of them empty or the row-by-row form most of
// them: rows of eight pixels or fewer share a group (the upper row's on the low eight lanes, the
// lower's on the high ones), a row of nine to sixteen fills one, and a wider row's first sixteen
// fill one while its last pixels share a group with the other row's. Each lane loads and stores
// its own pixel by mask (a half's loads start eight pixels back, so that its lanes read their
// own row), no pixel is worked out twice, and the pixels beyond the row's span take no lane.
constexpr int32_t kSmallBlock16Width = 24;

template <bool kPassEmpty, bool kOnePaint, typename Mix>
__attribute__((always_inline)) inline void small_block16(const CoverRows& rows, const Mix& mix) {
  const CoverRows k = rows;
  const __m512i same = _mm512_set1_epi32(static_cast<int32_t>(k.paint));
  const int32_t width = k.width;
  const uint32_t whole = (1u << width) - 1;
  const size_t colour_stride = kOnePaint ? 0 : k.colour_stride;
  // The lanes of row y that take paint, one bit a pixel.
  auto lanes_of = [&](int32_t y) __attribute__((always_inline)) {
    if (!k.spans) return whole;
    const int32_t a = std::max(0, k.spans[y].begin + k.span_shift), e = std::min(width, k.spans[y].end + k.span_shift);
    return e <= a ? 0u : ((1u << e) - 1) & ~((1u << a) - 1);
  };
  auto finish = [&](__m512i d, __m512i c, __m256i w, auto store) __attribute__((always_inline)) {
    if (kPassEmpty && _mm256_testz_si256(w, w)) return;
    store(mix(d, c, w));
  };
  // Sixteen pixels of one row from line on.
  auto one_row = [&](__mmask16 m, uint32_t* line, const uint16_t* weights, const uint32_t* colours) __attribute__((always_inline)) {
    if (!m) return;
    finish(_mm512_maskz_loadu_epi32(m, line), kOnePaint ? same : _mm512_maskz_loadu_epi32(m, colours),
           _mm256_maskz_loadu_epi16(m, weights), [&](__m512i out) { _mm512_mask_storeu_epi32(line, m, out); });
  };
  // Eight pixels from upper on and eight from lower on.
  auto two_rows = [&](__mmask16 m, uint32_t* upper, uint32_t* lower, const uint16_t* upper_w, const uint16_t* lower_w,
                      const uint32_t* upper_c, const uint32_t* lower_c) __attribute__((always_inline)) {
    if (!m) return;
    const __mmask16 lo = m & 0x00FF, hi = m & 0xFF00;
    finish(_mm512_mask_loadu_epi32(_mm512_maskz_loadu_epi32(lo, upper), hi, lower - 8),
           kOnePaint ? same : _mm512_mask_loadu_epi32(_mm512_maskz_loadu_epi32(lo, upper_c), hi, lower_c - 8),
           _mm256_mask_loadu_epi16(_mm256_maskz_loadu_epi16(lo, upper_w), hi, lower_w - 8), [&](__m512i out) {
             _mm512_mask_storeu_epi32(upper, lo, out);
             _mm512_mask_storeu_epi32(lower - 8, hi, out);
           });
  };
  uint32_t* line = k.line;
  const uint16_t* weights = k.weights;
  const uint32_t* colours = kOnePaint ? nullptr : k.colours;
  for (int32_t y = 0; y < k.rows; y += 2) {
    // (An odd last row pairs with nothing: its partner's lanes are all off.)
    const bool pair = y + 1 < k.rows;
    const uint32_t m0 = lanes_of(y), m1 = pair ? lanes_of(y + 1) : 0u;
    uint32_t* const lower = pair ? line + k.line_stride : line;
    const uint16_t* const lower_w = pair ? weights + k.weight_stride : weights;
    const uint32_t* const lower_c = pair ? colours + colour_stride : colours;
    if (width <= 8) {
      two_rows(static_cast<__mmask16>(m0 | m1 << 8), line, lower, weights, lower_w, colours, lower_c);
    } else {
      one_row(static_cast<__mmask16>(m0), line, weights, colours);
      one_row(static_cast<__mmask16>(m1), lower, lower_w, lower_c);
      if (width > 16)
        two_rows(static_cast<__mmask16>(m0 >> 16 | m1 >> 16 << 8), line + 16, lower + 16, weights + 16, lower_w + 16,
                 kOnePaint ? nullptr : colours + 16, kOnePaint ? nullptr : lower_c + 16);
    }
    line += 2 * k.line_stride;
    weights += 2 * k.weight_stride;
    colours += 2 * colour_stride;
  }
}

// The layer's rows: a small dab's block in the form above (for the canvas mix it saves nothing
// over the eight-lane form, which cover_rows.cpp takes there instead).
template <typename Mix>
__attribute__((always_inline)) inline void layer_rows16(const CoverRows& rows, const Mix& mix) {
  if (rows.width > kSmallBlock16Width)
    rows16<true>(rows, mix);
  else if (rows.colours)
    small_block16<true, false>(rows, mix);
  else
    small_block16<true, true>(rows, mix);
}

// A stamp no wider than kSixteenLaneWholeRowWidth, worked out whole on sixteen lanes: its rows
// laid end to end, as the eight-lane form lays those of the narrowest (wide_rows_avx2.cpp),
// sixteen pixels a group wherever the rows break. (The eight-lane form clears rows this narrow
// whole before laying their spans, so the box's pixels beyond the shape add few groups, and
// there is no loop over a row's span whose count of groups changes from row to row.) A group's lanes reach at most three rows (a row holds eight pixels or more), each
// lane takes its row's quadratic from the block's rows held in two registers, and its offset
// along the row, exact as everywhere (dab centres lie on a 1/256 pixel grid). Every lane's
// arithmetic is the eight-lane form's in its order, so each pixel gets the same weight. The last
// group's lanes beyond the block are masked off: masked stores cost these processors nothing
// more, and none of the block's pixels is worked out twice.
constexpr int32_t kPackedRows16 = 32;   // two registers of rows
constexpr float kRowBeyond16 = 16.0f;   // a row beyond the reach: every distance at least 4

template <StrengthForm kForm>
__attribute__((always_inline)) inline __m512i strengthened16(__m512i coverage, __m512i opacity_lanes, bool flat, uint32_t opacity) {
  const __m512i low = _mm512_set1_epi32(0xFFFF), bias = _mm512_set1_epi32(32767);
  if constexpr (kForm == StrengthForm::kWhole) return coverage;
  if (kForm == StrengthForm::kAny && flat) coverage = _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(coverage, bias), low);
  if (kForm == StrengthForm::kAny && opacity == 65535) return coverage;
  // (c o + 32767) / 65535 as the eight-lane form works it out (round_lanes8.h).
  const __m512i t = _mm512_add_epi32(_mm512_mullo_epi32(coverage, opacity_lanes), _mm512_set1_epi32(32768));
  return _mm512_maskz_srli_epi32(kAll, _mm512_add_epi32(t, _mm512_maskz_srli_epi32(kAll, t, 16)), 16);
}

// The profile's entries at sixteen steps below its last, from its line (RoundRows::line).
__attribute__((always_inline)) inline __m512i line_entries16(__m512i step, __m512i line_start, __m512i line_slope) {
  return _mm512_maskz_srai_epi32(kAll, _mm512_sub_epi32(line_start, _mm512_mullo_epi32(line_slope, step)), 12);
}

// What every lane of a small stamp works out from the stamp alone, and a lane's weight from its
// distance d along its row (from the centre, in pixels) and its row's quadratic q, r. Both the
// packed rows and the rows of sixteen pixels each (small_round_rows16) take their weights here, so
// each pixel gets the same weight from either.
template <bool kCross, bool kUnitGain, bool kLine, StrengthForm kForm>
struct SmallLanes16 {
  explicit SmallLanes16(const RoundRows& k)
      : b(_mm512_set1_ps(k.b)), gain(_mm512_set1_ps(k.gain)), last_step(_mm512_set1_ps(k.last_step)),
        p(_mm512_set1_ps(static_cast<float>(k.P))), origin(_mm512_set1_ps(static_cast<float>(k.lx + 0.5 - k.fx))),
        opacity_lanes(_mm512_set1_epi32(static_cast<int32_t>(k.opacity))), line_start(_mm512_set1_epi32(k.line_start)),
        line_slope(_mm512_set1_epi32(k.line_slope)), profile(k.profile), opacity(k.opacity), flat(k.flat) {}

  // With the crossing term, d2 = (P d + Q) d + R, floored at zero (rounded, it can fall below).
  __attribute__((always_inline)) __m512i weight(__m512 d, __m512 q, __m512 r) const {
    static_assert(kCross, "without the crossing term the lanes take weight_along");
    const __m512 zero = _mm512_setzero_ps();
    return weight_at(_mm512_maskz_max_ps(kAll, _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(p, d), q), d), r), zero));
  }

  // Without the crossing term a pixel's d2 is its column's P d^2 plus its row's R, and the
  // column's part is the same in every row: the packed rows take it from a table of the columns,
  // the rows of sixteen pixels from one register. (Both parts are squares times positive
  // factors, +0 at the least, so their sum needs no floor at zero.)
  __attribute__((always_inline)) __m512 along_term(__m512 d) const { return _mm512_mul_ps(_mm512_mul_ps(p, d), d); }
  __attribute__((always_inline)) __m512i weight_along(__m512 along, __m512 r) const { return weight_at(_mm512_add_ps(along, r)); }

  __attribute__((always_inline)) __m512i weight_at(__m512 d2) const {
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), half_f = _mm512_set1_ps(0.5f);
    const __m512 steps = _mm512_set1_ps(4096.0f), full = _mm512_set1_ps(65535.0f);
    const __m512 share = _mm512_maskz_min_ps(
        kAll, one,
        _mm512_maskz_max_ps(kAll, zero, _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(one, _mm512_maskz_sqrt_ps(kAll, d2)), b), half_f)));
    const __m512i step = _mm512_maskz_cvttps_epi32(kAll, _mm512_mul_ps(_mm512_maskz_min_ps(kAll, d2, last_step), steps));
    __m512 entry;
    if constexpr (kLine)
      entry = _mm512_maskz_cvtepi32_ps(kAll, line_entries16(step, line_start, line_slope));
    else
      entry = _mm512_mask_i32gather_ps(zero, kAll, step, profile, 4);
    const __m512 value = kUnitGain ? _mm512_mul_ps(entry, share)
                                   : _mm512_maskz_min_ps(kAll, _mm512_mul_ps(_mm512_mul_ps(entry, share), gain), full);
    return strengthened16<kForm>(_mm512_maskz_cvttps_epi32(kAll, value), opacity_lanes, flat, opacity);
  }

  const __m512 b, gain, last_step, p, origin;
  const __m512i opacity_lanes, line_start, line_slope;
  const float* profile;
  uint32_t opacity;
  bool flat;
};

// Each row's quadratic in double precision, eight rows side by side: the scalar expressions'
// operations in their order (no fused multiply-adds), so each row gets the value it would alone.
// Rows of a stamp whose rows all start at zero are numbered from zero throughout.
// Without the crossing term Q is +-0 (a factor of it is), so the reach test
// Q^2 - 4P (R - reach2) > 0 is 4P (R - reach2) < 0, which is R < reach2 for the P > 0 of every
// shape (c^2 + s^2 is about one, the axes' inverses are positive): kCross false leaves out Q and
// the test's three products, which only a stamp without the term may do.
template <bool kCross>
struct EightRows {
  explicit EightRows(const RoundRows& k)
      : ty(_mm512_set1_pd(k.ty)), fy(_mm512_set1_pd(k.fy)), c(_mm512_set1_pd(k.c)), s(_mm512_set1_pd(k.s)),
        spread(_mm512_set1_pd(k.inv_a2 - k.inv_b2)), across(_mm512_set1_pd(k.across)),
        four_p(_mm512_set1_pd(4.0 * k.P)), reach2(_mm512_set1_pd(k.reach2)) {}

  // Rows first to first + 7: their Q (zero without the crossing term) and R (with kMarked, R
  // beyond the reach and Q zero where no pixel is within), and which of them have a pixel within.
  // A caller that leaves the rows not reached alone takes them unmarked: then they do not wait
  // on the reach, the last of the dab's values to be ready.
  template <bool kMarked = true>
  __attribute__((always_inline)) __mmask8 operator()(int32_t first, __m256& q8, __m256& r8) const {
    const __m512d two = _mm512_set1_pd(2.0);
    // The rows' centres from the stamp's first row, (ty + y) + 0.5 as one sum: every term is a
    // whole or half number well inside the mantissa, so each way of adding them is exact, and
    // only the centre's distance from fy is rounded.
    const __m512d row_centres = _mm512_setr_pd(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
    const __m512d at = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(first)), row_centres);
    const __m512d dy = _mm512_sub_pd(_mm512_add_pd(ty, at), fy);
    const __m512d R = _mm512_mul_pd(_mm512_mul_pd(dy, dy), across);
    __mmask8 reached;
    if constexpr (kCross) {
      const __m512d Q = _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(two, dy), c), s), spread);
      reached = _mm512_cmp_pd_mask(_mm512_sub_pd(_mm512_mul_pd(Q, Q), _mm512_mul_pd(four_p, _mm512_sub_pd(R, reach2))),
                                   _mm512_setzero_pd(), _CMP_GT_OQ);
      q8 = _mm512_maskz_cvtpd_ps(0xFF, Q);
    } else {
      reached = _mm512_cmp_pd_mask(R, reach2, _CMP_LT_OQ);
      q8 = _mm256_setzero_ps();
    }
    r8 = _mm512_maskz_cvtpd_ps(0xFF, R);
    if constexpr (kMarked) {
      q8 = _mm256_maskz_mov_ps(reached, q8);
      r8 = _mm256_mask_blend_ps(reached, _mm256_set1_ps(kRowBeyond16), r8);
    }
    return reached;
  }

  // Rows first to first + 15 in the sixteen lanes of q16 and r16.
  __attribute__((always_inline)) uint32_t sixteen(int32_t first, __m512& q16, __m512& r16) const {
    __m256 q_lo, r_lo, q_hi, r_hi;
    const uint32_t reached = (*this)(first, q_lo, r_lo) | (static_cast<uint32_t>((*this)(first + 8, q_hi, r_hi)) << 8);
    q16 = _mm512_castpd_ps(_mm512_maskz_insertf64x4(0xFF, _mm512_castps_pd(_mm512_castps256_ps512(q_lo)), _mm256_castps_pd(q_hi), 1));
    r16 = _mm512_castpd_ps(_mm512_maskz_insertf64x4(0xFF, _mm512_castps_pd(_mm512_castps256_ps512(r_lo)), _mm256_castps_pd(r_hi), 1));
    return reached;
  }

  const __m512d ty, fy, c, s, spread, across, four_p, reach2;
};

// (Started on a cache line: its loops are the mid-sized stamps' whole cost, and where an edit
// elsewhere in this file left them fell on the wall clock by some 4%, the code unchanged.)
template <bool kCross, bool kUnitGain, bool kLine, StrengthForm kForm>
__attribute__((aligned(64))) void packed_round_rows16(const RoundRows& rows, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  // (A copy the weights' stores cannot reach, so that its fields stay in registers.)
  const RoundRows k = rows;
  const int32_t width = k.width;
  const SmallLanes16<kCross, kUnitGain, kLine, kForm> lanes(k);
  // The full test whether or not the term is there (exact either way): these loops are built
  // into the wide stamps' function, and a change to them moved how that function was compiled
  // and made the wide stamps slower.
  const EightRows<true> eight_rows(k);
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i row_width = _mm512_set1_epi32(width), two_rows = _mm512_set1_epi32(2 * width), next = _mm512_set1_epi32(1);
  // A bit for each pixel of the block that took paint, two bytes a group; sixteen bytes more,
  // cleared, for the rows' word reads beyond the last pixel.
  alignas(32) uint8_t painted[kPackedRows16 * kSixteenLaneWholeRowWidth / 8 + 18];
  // For the sixteen lanes of a group starting at column j of a row (j below the width): each
  // lane's row past the group's first, and without the crossing term its column's part of d2,
  // the same in every row, so that the groups neither place their lanes along the rows nor work
  // that part out again. (A group reaches at most two rows further; the entries past
  // width + 14, where two turns are too few for the narrowest stamps, are never read.)
  constexpr int32_t kColumns = kSixteenLaneWholeRowWidth + 16;
  alignas(64) int32_t wraps[kColumns + 1];
  alignas(64) float along_terms[kColumns + 1];
  for (int32_t j = 0; !kCross && j < width + 15; j += 16) {
    const __m512i at = _mm512_add_epi32(_mm512_set1_epi32(j), lane);
    __m512i in_row = at, wrap = _mm512_setzero_si512();
    for (int32_t turn = 0; turn < 2; ++turn) {
      const __mmask16 past = _mm512_cmpge_epi32_mask(in_row, row_width);
      in_row = _mm512_mask_sub_epi32(in_row, past, in_row, row_width);
      wrap = _mm512_mask_add_epi32(wrap, past, wrap, next);
    }
    _mm512_storeu_si512(wraps + j, wrap);
    _mm512_storeu_ps(along_terms + j, lanes.along_term(_mm512_add_ps(lanes.origin, _mm512_maskz_cvtepi32_ps(kAll, in_row))));
  }
  for (int32_t b0 = y0; b0 < y1; b0 += kPackedRows16) {
    const int32_t count = std::min(y1 - b0, kPackedRows16);
    __m512 q_first, r_first, q_second = _mm512_setzero_ps(), r_second = _mm512_set1_ps(kRowBeyond16);
    uint64_t reached_rows = eight_rows.sixteen(b0, q_first, r_first);
    if (count > 16) reached_rows |= static_cast<uint64_t>(eight_rows.sixteen(b0 + 16, q_second, r_second)) << 16;
    // The box reaches a quarter pixel further than the shape's reach, so its first and last rows
    // mostly lie wholly beyond it: they are cleared, not worked out.
    reached_rows &= (uint64_t{1} << count) - 1;
    const int32_t first_row = reached_rows ? __builtin_ctzll(reached_rows) : count;
    const int32_t last_row = reached_rows ? 63 - __builtin_clzll(reached_rows) : count - 1;
    auto clear_rows = [&](int32_t from, int32_t to) __attribute__((always_inline)) {
      const __m256i none = _mm256_setzero_si256();
      for (int32_t i = from; i < to; ++i) {
        uint16_t* row = coverage + static_cast<size_t>(b0 + i) * width;
        for (int32_t x = 0; x < width; x += 16)
          _mm256_mask_storeu_epi16(row + x, static_cast<__mmask16>((1u << std::min(16, width - x)) - 1), none);
        spans[b0 + i] = RowSpan{};
      }
    };
    clear_rows(0, first_row);
    clear_rows(last_row + 1, count);
    if (first_row > last_row) continue;
    const int32_t packed_rows = last_row + 1 - first_row;
    uint16_t* block = coverage + static_cast<size_t>(b0 + first_row) * width;
    const int32_t n = packed_rows * width;
    auto group = [&](int32_t at, int32_t row, int32_t column, __mmask16 keep) __attribute__((always_inline)) {
      __m512i weight;
      if constexpr (kCross) {
        // Each lane's column in the row it lies in, and that row in the block.
        const __m512i along = _mm512_add_epi32(_mm512_set1_epi32(column), lane);
        const __mmask16 second = _mm512_cmpge_epi32_mask(along, row_width), third = _mm512_cmpge_epi32_mask(along, two_rows);
        __m512i in_row = _mm512_mask_sub_epi32(along, second, along, row_width);
        in_row = _mm512_mask_sub_epi32(in_row, third, in_row, row_width);
        __m512i which = _mm512_set1_epi32(first_row + row);
        which = _mm512_mask_add_epi32(which, second, which, next);
        which = _mm512_mask_add_epi32(which, third, which, next);
        const __m512 d = _mm512_add_ps(lanes.origin, _mm512_maskz_cvtepi32_ps(kAll, in_row));
        weight = lanes.weight(d, _mm512_permutex2var_ps(q_first, which, q_second), _mm512_permutex2var_ps(r_first, which, r_second));
      } else {
        // Each lane's row in the block from the table, and its column's part of d2.
        const __m512i which = _mm512_add_epi32(_mm512_set1_epi32(first_row + row), _mm512_loadu_si512(wraps + column));
        weight = lanes.weight_along(_mm512_loadu_ps(along_terms + column), _mm512_permutex2var_ps(r_first, which, r_second));
      }
      _mm256_mask_storeu_epi16(block + at, keep, _mm512_maskz_cvtepi32_epi16(kAll, weight));
      const auto bits = static_cast<uint16_t>(_mm512_mask_cmpgt_epi32_mask(keep, weight, _mm512_setzero_si512()));
      std::memcpy(painted + (at >> 3), &bits, sizeof bits);
    };
    int32_t at = 0, row = 0, column = 0;
    for (; at + 16 <= n; at += 16) {
      group(at, row, column, kAll);
      column += 16;
      if (column >= width) {
        column -= width;
        ++row;
      }
      if (column >= width) {
        column -= width;
        ++row;
      }
    }
    if (at < n) group(at, row, column, static_cast<__mmask16>((1u << (n - at)) - 1));
    std::memset(painted + ((n + 15) >> 4) * 2, 0, 16);
    painted_row_spans(painted, packed_rows, width, spans + b0 + first_row);
  }
}

// A stamp at most sixteen pixels a side, a row a group, into weights sixteen to a row (the lanes
// beyond the stamp's width given zero): the rows within the reach, a bit a row, or none when no
// pixel takes paint (every row beyond the reach is zero).
// (Started on a cache line, as the packed rows are: with its rows written out three times this
// kernel's size changed where the packed rows' code fell, and the mid-sized stamps slowed.)
template <bool kCross, bool kUnitGain, bool kLine, StrengthForm kForm>
__attribute__((aligned(64))) uint32_t small_round_rows16(const RoundRows& rows, int32_t height, uint16_t* weights) {
  const RoundRows k = rows;
  const SmallLanes16<kCross, kUnitGain, kLine, kForm> lanes(k);
  // Each row's quadratic read back as one broadcast, which its first use takes as an operand:
  // picking it out of the register costs each row a broadcast of its index and a permute. (Each
  // half stored as it comes, not joined first: the rows' weights wait on these stores. The rows
  // not reached are never read, so they are left unmarked.)
  alignas(64) float row_q[16], row_r[16];
  const EightRows<kCross> eight_rows(k);
  uint32_t reached = 0;
  for (int32_t half = 0; half < 16; half += 8) {
    __m256 q8, r8;
    reached |= static_cast<uint32_t>(eight_rows.template operator()<false>(half, q8, r8)) << half;
    _mm256_store_ps(row_r + half, r8);
    if constexpr (kCross) _mm256_store_ps(row_q + half, q8);
  }
  reached &= (1u << height) - 1;
  const auto inside = static_cast<__mmask16>((1u << k.width) - 1);
  const __m512 d = _mm512_add_ps(lanes.origin, _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  // Every row's lanes lie in the same columns.
  const __m512 along = lanes.along_term(d);
  // Every row's weights gathered in one register, tested once at the end: no mask to move out
  // and merge on each row.
  __m512i any = _mm512_setzero_si512();
  auto row = [&](int32_t y) __attribute__((always_inline)) {
    __m512i weight = _mm512_setzero_si512();
    if (reached & (1u << y)) {
      const __m512 r = _mm512_set1_ps(row_r[y]);
      if constexpr (kCross)
        weight = _mm512_maskz_mov_epi32(inside, lanes.weight(d, _mm512_set1_ps(row_q[y]), r));
      else
        weight = _mm512_maskz_mov_epi32(inside, lanes.weight_along(along, r));
      any = _mm512_or_si512(any, weight);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + y * 16), _mm512_maskz_cvtepi32_epi16(kAll, weight));
  };
  // The box's first and last rows come last, each with a test of its own. Whether the reach
  // takes them in changes from dab to dab (the box reaches a quarter pixel beyond it), so theirs
  // are the tests guessed wrong, settled only once the reach is ready: a wrong guess then throws
  // away what follows it, which is no longer the other rows.
  for (int32_t y = 1; y + 1 < height; ++y) row(y);
  row(0);
  if (height > 1) row(height - 1);
  return _mm512_test_epi32_mask(any, any) != 0 ? reached : 0u;
}

// A small stamp's loops, built for its strength form, crossing term and gain: f(kernel) calls
// the one that fits.
template <template <bool, bool, bool, StrengthForm> typename Kernel, typename F>
__attribute__((always_inline)) inline auto small_stamp_form(const RoundRows& k, F f) {
  const bool cross = !(k.s == 0.0 || k.c == 0.0 || k.inv_a2 == k.inv_b2);
  auto with = [&](auto form) __attribute__((always_inline)) {
    constexpr StrengthForm kForm = decltype(form)::value;
    auto on = [&](auto line) __attribute__((always_inline)) {
      constexpr bool kLine = decltype(line)::value;
      if (cross)
        return k.gain == 1.0f ? f(Kernel<true, true, kLine, kForm>{}) : f(Kernel<true, false, kLine, kForm>{});
      return k.gain == 1.0f ? f(Kernel<false, true, kLine, kForm>{}) : f(Kernel<false, false, kLine, kForm>{});
    };
    return k.line ? on(std::true_type{}) : on(std::false_type{});
  };
  const StrengthForm form = strength_form(k);
  if (form == StrengthForm::kWhole) return with(std::integral_constant<StrengthForm, StrengthForm::kWhole>{});
  if (form == StrengthForm::kOpacity) return with(std::integral_constant<StrengthForm, StrengthForm::kOpacity>{});
  return with(std::integral_constant<StrengthForm, StrengthForm::kAny>{});
}

template <bool kCross, bool kUnitGain, bool kLine, StrengthForm kForm>
struct PackedKernel {
  void operator()(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) const {
    packed_round_rows16<kCross, kUnitGain, kLine, kForm>(k, coverage, spans, y0, y1);
  }
};

template <bool kCross, bool kUnitGain, bool kLine, StrengthForm kForm>
struct SmallKernel {
  uint32_t operator()(const RoundRows& k, int32_t height, uint16_t* weights) const {
    return small_round_rows16<kCross, kUnitGain, kLine, kForm>(k, height, weights);
  }
};

void packed_rows16(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  small_stamp_form<PackedKernel>(k, [&](auto kernel) __attribute__((always_inline)) { kernel(k, coverage, spans, y0, y1); });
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
void sixteen_lane_cover_layer_rows(const CoverRows& rows) { layer_rows16(rows, LayerMix16{}); }

uint32_t sixteen_lane_small_round_rows(const RoundRows& k, int32_t height, uint16_t* weights) {
  return small_stamp_form<SmallKernel>(k, [&](auto kernel) __attribute__((always_inline)) { return kernel(k, height, weights); });
}

void sixteen_lane_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  if (k.width <= kSixteenLaneWholeRowWidth) {
    if (y1 > y0) packed_rows16(k, coverage, spans, y0, y1);
    return;
  }
  // The rim (a pixel or two at each end of a row) goes eight pixels at a time, as on the eight
  // lanes; the run of whole share between sixteen at a time.
  RoundLanes8 lanes(k);
  const __m512 zero = _mm512_setzero_ps(), steps = _mm512_set1_ps(4096.0f), p = _mm512_set1_ps(static_cast<float>(k.P));
  const __m512 offsets = _mm512_set_ps(15.0f, 14.0f, 13.0f, 12.0f, 11.0f, 10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f,
                                       2.0f, 1.0f, 0.0f);
  const double origin = k.lx + 0.5 - k.fx;
  const __m512i line_start = _mm512_set1_epi32(k.line_start), line_slope = _mm512_set1_epi32(k.line_slope);
  const __m512i opacity_lanes = _mm512_set1_epi32(static_cast<int32_t>(k.opacity));
  // (Held here: the weights' stores could alias k for all the compiler knows.)
  const bool line = k.line, flat = k.flat;
  const uint32_t opacity = k.opacity;
  const int32_t* weighted = k.weighted;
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
            // (The weighted table holds the profile's entries with the strength applied.)
            const __m512i weight = line ? strengthened16<StrengthForm::kAny>(line_entries16(step, line_start, line_slope),
                                                                           opacity_lanes, flat, opacity)
                                        : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, step, weighted, 4);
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

// (Placed after the other kernels, so that the kernels keep their places.)
namespace {

// A small dab's block, rows of nine to sixteen pixels across without spans (nearly every dab a
// small brush lays): each row one group, its first eight pixels on the low lanes and its last
// eight on the high ones, so that no lane lies outside the row and every load and store is a
// plain one. Both mixes work each pixel from its own pixel, paint and weight alone (the layer's
// division too, corrected to the exact quotient lane by lane), so the pixels both halves hold
// come out the same and are stored the same twice. mix(d, c, w) takes the row's sixteen pixels,
// their paint (the one paint in every lane where there is one) and their weights.
template <bool kOnePaint, typename Mix>
__attribute__((always_inline)) inline void row_groups16(const CoverRows& rows, const Mix& mix) {
  const CoverRows k = rows;
  const int32_t back = k.width - 8;
  const __m512i same = _mm512_set1_epi32(static_cast<int32_t>(k.paint));
  auto halves = [back](const uint32_t* row) __attribute__((always_inline)) {
    return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row))),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + back)), 1);
  };
  uint32_t* line = k.line;
  const uint16_t* weights = k.weights;
  const uint32_t* colours = kOnePaint ? nullptr : k.colours;
  const size_t colour_stride = kOnePaint ? 0 : k.colour_stride;
  for (int32_t y = 0; y < k.rows; ++y, line += k.line_stride, weights += k.weight_stride, colours += colour_stride) {
    const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + back)), 1);
    const __m512i out = mix(halves(line), kOnePaint ? same : halves(colours), w);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), _mm512_maskz_extracti64x4_epi64(0xF, out, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + back), _mm512_maskz_extracti64x4_epi64(0xF, out, 1));
  }
}

// The canvas mix of a row group: the eight-lane form's (wide_rows_avx2.cpp) in 16-bit lanes,
// each pixel's halved weight spread over its three colour channels by a shuffle within the lanes
// it already lies in, widened to 32 bits; the top byte's channel takes weight zero, which moves
// nothing. A row without paint goes through it too, which leaves its pixels as they were, for
// less than a branch the dab's edge rows make unpredictable.
struct CanvasRowMix16 {
  __attribute__((always_inline)) __m512i operator()(__m512i d, __m512i c, __m256i w) const {
    const __m512i halved = _mm512_maskz_srli_epi32(kAll, _mm512_maskz_cvtepu16_epi32(kAll, w), 1);
    auto moved = [&](__m512i d16, __m512i c16, __m512i spread) __attribute__((always_inline)) {
      return _mm512_sub_epi16(d16, _mm512_mulhrs_epi16(_mm512_shuffle_epi8(halved, spread), _mm512_sub_epi16(d16, c16)));
    };
    const __m512i lo = moved(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(c, zero), spread_lo);
    const __m512i hi = moved(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(c, zero), spread_hi);
    return _mm512_packus_epi16(lo, hi);
  }

  const __m512i zero = _mm512_setzero_si512();
  static constexpr char kNone = -128;  // a shuffle's zero
  // Dword j of each 128-bit lane i holds pixel 4i + j's halved weight; the low unpacking of the
  // pixels holds 4i and 4i + 1, the high one 4i + 2 and 4i + 3.
  const __m512i spread_lo = _mm512_maskz_broadcast_i32x4(kAll, _mm_setr_epi8(0, 1, 0, 1, 0, 1, kNone, kNone, 4, 5, 4, 5, 4, 5, kNone, kNone));
  const __m512i spread_hi =
      _mm512_maskz_broadcast_i32x4(kAll, _mm_setr_epi8(8, 9, 8, 9, 8, 9, kNone, kNone, 12, 13, 12, 13, 12, 13, kNone, kNone));
};

}  // namespace

void sixteen_lane_cover_canvas_row_groups(const CoverRows& rows) {
  if (rows.colours)
    row_groups16<false>(rows, CanvasRowMix16{});
  else
    row_groups16<true>(rows, CanvasRowMix16{});
}

namespace {

// (A block's rows are 17 to 32 pixels throughout, or 33 to 48, which kThird says.)
template <bool kThird>
void whole_row_groups16(const CoverRows& rows) {
  const CoverRows k = rows;
  const int32_t second = std::min(16, k.width - 16), last = k.width - 16;
  const __m512i same = _mm512_set1_epi32(static_cast<int32_t>(k.paint));
  const CanvasRowMix16 mix;
  uint32_t* line = k.line;
  const uint16_t* weights = k.weights;
  auto weights_at = [&](int32_t x) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x)); };
  for (int32_t y = 0; y < k.rows; ++y, line += k.line_stride, weights += k.weight_stride) {
    // (Every group is read before any is written: where two overlap, both hold the same pixels.)
    const __m512i o0 = mix(_mm512_loadu_si512(line), same, weights_at(0));
    const __m512i o1 = mix(_mm512_loadu_si512(line + second), same, weights_at(second));
    if constexpr (kThird) {
      const __m512i o2 = mix(_mm512_loadu_si512(line + last), same, weights_at(last));
      _mm512_storeu_si512(line + last, o2);
    }
    _mm512_storeu_si512(line + second, o1);
    _mm512_storeu_si512(line, o0);
  }
}

}  // namespace

void sixteen_lane_cover_canvas_whole_rows(const CoverRows& rows) {
  if (rows.width <= 16)
    row_groups16<true>(rows, CanvasRowMix16{});
  else if (rows.width > 32)
    whole_row_groups16<true>(rows);
  else
    whole_row_groups16<false>(rows);
}

void sixteen_lane_cover_layer_row_groups(const CoverRows& rows) {
  if (rows.colours)
    row_groups16<false>(rows, LayerMix16{});
  else
    row_groups16<true>(rows, LayerMix16{});
}

}  // namespace dabworks

#else

namespace dabworks {

bool sixteen_lane_rows_built() { return false; }
void sixteen_lane_round_rows(const RoundRows&, uint16_t*, RowSpan*, int32_t, int32_t) {}
uint32_t sixteen_lane_small_round_rows(const RoundRows&, int32_t, uint16_t*) { return 0; }
int32_t sixteen_lane_cover_layer_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
int32_t sixteen_lane_cover_canvas_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
void sixteen_lane_cover_canvas_rows(const CoverRows&) {}
void sixteen_lane_cover_canvas_row_groups(const CoverRows&) {}
void sixteen_lane_cover_canvas_whole_rows(const CoverRows&) {}
void sixteen_lane_cover_layer_row_groups(const CoverRows&) {}
void sixteen_lane_cover_layer_rows(const CoverRows&) {}

}  // namespace dabworks

#endif
