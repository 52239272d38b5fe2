// A round dab's row arithmetic on eight 32-bit lanes, shared by the forms that run on 256-bit
// registers or wider (wide_rows_avx2.cpp, wide_rows_avx512.cpp); only files built for them
// include it. These are the four-lane form's operations, in the same order, so every weight
// comes out the same.
#pragma once

#include <immintrin.h>

#include <algorithm>

#include "dabs/round_rows.h"

namespace dabworks {

namespace {

// What a stamp's strength does to its weights, for rows' loops built for one of them: nothing
// (the whole opacity, not flat), an opacity below the whole alone, or anything (told apart for
// each group). A stroke's strength is the same for all its groups, so that the tests need not
// be made again for each.
enum class StrengthForm { kWhole, kOpacity, kAny };

// Where a rim's profile entries come from: the line or the table as the rows say (told apart
// for each group), or either told at compile time, for loops built for one of them.
enum class ProfileForm { kAsRows, kLine, kTable };

// The strength applied to eight coverages in 32-bit lanes, as StampStrength::apply does it:
// flat, then (c * o + 32767) / 65535, which for u = c * o + 32767 is (u + (u >> 16) + 1) >> 16
// exactly for every coverage and opacity up to 65535 (whose sums stay below 2^32). With
// t = u + 1 that is (t + ((t - 1) >> 16)) >> 16, and (t - 1) >> 16 is t >> 16 unless t is a
// multiple k 2^16, where both forms come to k (k < 2^16): so (t + (t >> 16)) >> 16, one
// multiply, two adds and two shifts, no comparisons.
// (The opacity comes in every lane already, so that a group's loop does not spread it again.)
template <StrengthForm kForm = StrengthForm::kAny>
inline __m256i strengthened(__m256i coverage, uint32_t opacity, __m256i opacity_lanes, bool flat) {
  const __m256i low = _mm256_set1_epi32(0xFFFF), bias = _mm256_set1_epi32(32767);
  if constexpr (kForm == StrengthForm::kWhole) return coverage;
  if (kForm == StrengthForm::kAny && flat) coverage = _mm256_and_si256(_mm256_cmpgt_epi32(coverage, bias), low);
  if (kForm == StrengthForm::kAny && opacity == 65535) return coverage;
  const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(coverage, opacity_lanes), _mm256_set1_epi32(32768));
  return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 16)), 16);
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
        weighted(rows.weighted), opacity(rows.opacity), opacity_lanes(_mm256_set1_epi32(static_cast<int32_t>(rows.opacity))),
        flat(rows.flat), line(rows.line), line_start(_mm256_set1_epi32(rows.line_start)),
        line_slope(_mm256_set1_epi32(rows.line_slope)),
        first_offsets(_mm256_add_ps(_mm256_set1_ps(static_cast<float>(origin)), _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f))) {}

  void set_row(const RowPlace& place) {
    q = _mm256_set1_ps(static_cast<float>(place.Q));
    r = _mm256_set1_ps(static_cast<float>(place.R));
  }
  // The lanes' offsets from the centre along the row, from column x (each sum exact, as the
  // offsets lie on the centres' grid, so in whichever order it is taken).
  __m256 offsets(int32_t x) const { return _mm256_add_ps(first_offsets, _mm256_set1_ps(static_cast<float>(x))); }
  // The squared normalised distance at offsets d along rows whose quadratics have q and r.
  __m256 distance2(__m256 d, __m256 row_q, __m256 row_r) const {
    return _mm256_max_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(p, d), row_q), d), row_r), _mm256_setzero_ps());
  }
  // The same where the rows' quadratics have no term in d: a round dab, or one turned by a
  // multiple of a right angle, whose rows' Q are all zeros; leaving the term out gives the same
  // distances (see packed_round_rows in wide_rows_avx2.cpp).
  __m256 distance2_uncrossed(__m256 d, __m256 row_r) const {
    return _mm256_max_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(p, d), d), row_r), _mm256_setzero_ps());
  }
  __m256 distance2(int32_t x) const { return distance2(offsets(x), q, r); }
  template <bool kUnitGain = false, StrengthForm kForm = StrengthForm::kAny, bool kCross = true>
  __m256i rim(int32_t x) const {
    return rim_at<kUnitGain, kForm>(kCross ? distance2(x) : distance2_uncrossed(offsets(x), r));
  }
  // kUnitGain: the gain is 1, and then the product needs neither it nor the bound: a profile
  // entry (at most 65535) times a share of at most 1 rounds to at most the entry, and times 1 to
  // itself.
  template <bool kUnitGain = false, StrengthForm kForm = StrengthForm::kAny>
  __m256i rim_at(__m256 d2) const {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 share = _mm256_min_ps(
        one, _mm256_max_ps(zero, _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, _mm256_sqrt_ps(d2)), b), _mm256_set1_ps(0.5f))));
    const __m256i step = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_min_ps(d2, last_step), _mm256_set1_ps(4096.0f)));
    const __m256 entry = line ? _mm256_cvtepi32_ps(line_entries(step)) : _mm256_i32gather_ps(profile, step, 4);
    const __m256 value = kUnitGain ? _mm256_mul_ps(entry, share)
                                   : _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(entry, share), gain), _mm256_set1_ps(65535.0f));
    return strengthened<kForm>(_mm256_cvttps_epi32(value), opacity, opacity_lanes, flat);
  }
  // rim_at for distances held 4096 times over (d2s = 4096 d2, as ScaledRim gives the factors):
  // the step is then the clamped distance itself, one multiply fewer a group. Scaling by powers
  // of two is exact, and so sqrt(d2s) = 64 sqrt(d2), 64 - sqrt(d2s) = 64 (1 - sqrt(d2)), and
  // its product with b / 64 is the product with b, rounded the same: every weight is rim_at's.
  struct ScaledRim {
    ScaledRim() = default;
    explicit ScaledRim(const RoundLanes8& lanes)
        : b(_mm256_mul_ps(lanes.b, _mm256_set1_ps(1.0f / 64.0f))),
          last_step(_mm256_mul_ps(lanes.last_step, _mm256_set1_ps(4096.0f))) {}
    __m256 b = _mm256_setzero_ps(), last_step = _mm256_setzero_ps();
  };
  template <bool kUnitGain = false, StrengthForm kForm = StrengthForm::kAny, ProfileForm kProfile = ProfileForm::kAsRows>
  __attribute__((always_inline)) __m256i rim_at_scaled(__m256 d2s, const ScaledRim& scaled) const {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 share = _mm256_min_ps(
        one, _mm256_max_ps(zero, _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(64.0f), _mm256_sqrt_ps(d2s)), scaled.b),
                                               _mm256_set1_ps(0.5f))));
    const __m256i step = _mm256_cvttps_epi32(_mm256_min_ps(d2s, scaled.last_step));
    // (rim_at's last steps, written again rather than shared, so that the forms built on rim_at
    // keep the code they were measured with.)
    const bool from_line = kProfile == ProfileForm::kAsRows ? line : kProfile == ProfileForm::kLine;
    const __m256 entry = from_line ? _mm256_cvtepi32_ps(line_entries(step)) : _mm256_i32gather_ps(profile, step, 4);
    const __m256 value = kUnitGain ? _mm256_mul_ps(entry, share)
                                   : _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(entry, share), gain), _mm256_set1_ps(65535.0f));
    return strengthened<kForm>(_mm256_cvttps_epi32(value), opacity, opacity_lanes, flat);
  }
  // (The weighted table holds the profile's entries with the strength applied.)
  __m256i inside(int32_t x) const {
    const __m256i step = _mm256_cvttps_epi32(_mm256_mul_ps(distance2(x), _mm256_set1_ps(4096.0f)));
    return line ? strengthened(line_entries(step), opacity, opacity_lanes, flat) : _mm256_i32gather_epi32(weighted, step, 4);
  }
  // The profile's entries at steps below its last, from its line (RoundRows::line).
  __m256i line_entries(__m256i step) const {
    return _mm256_srai_epi32(_mm256_sub_epi32(line_start, _mm256_mullo_epi32(line_slope, step)), 12);
  }
  static void store(uint16_t* row, int32_t x, __m256i weight) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(weight, weight), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm256_castsi256_si128(packed));
  }
  // Two groups' weights, from x and x + 8, in one pack and store.
  __attribute__((always_inline)) static void store_pair(uint16_t* row, int32_t x, __m256i first, __m256i second) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), packed);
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
  __m256i opacity_lanes;
  bool flat;
  bool line;
  __m256i line_start, line_slope;
  __m256 first_offsets;   // the lanes' offsets from column 0
};

// The form of the rows' strength.
inline StrengthForm strength_form(const RoundRows& k) {
  if (k.flat) return StrengthForm::kAny;
  return k.opacity == 65535 ? StrengthForm::kWhole : StrengthForm::kOpacity;
}

// The widest stamp whose rows are cleared whole before their weights are laid (three stores of
// 256 bits a row), not cleared outside each row's span.
constexpr int32_t kClearedRowWidth = 48;

// A row wider than sixteen and no wider than kClearedRowWidth, all zeros.
inline void clear_short_row(uint16_t* row, int32_t width) {
  const __m256i zero = _mm256_setzero_si256();
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), zero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + std::min(16, width - 16)), zero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + width - 16), zero);
}

// The zeros of a stamp row (at least eight wide) before and after its span, eight at a time, a
// store that would pass the row's end moved back to end there: a library fill costs more for
// the few pixels around a dab's rows. Stores reaching into the span are overwritten by the
// span's groups afterwards.
inline void zero_outside(uint16_t* row, int32_t width, int32_t begin, int32_t end) {
  const __m128i zero = _mm_setzero_si128();
  for (int32_t x = 0; x < begin; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + std::min(x, width - 8)), zero);
  for (int32_t x = end; x < width; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + std::min(x, width - 8)), zero);
}


// place_row for four rows side by side, rows y to y + 3 into out (reached: whether each row has
// pixels within the reach). The same operations in the same order on each lane (this file is
// built without fused multiply-adds), so each row is placed as place_row places it.
struct FourRows {
  alignas(16) int32_t begin[4], end[4], inside_begin[4], inside_end[4];
  alignas(32) double Q[4], R[4];
  int reached;

  // The place of the row in the given lane, as the one-row form gives it.
  RowPlace row(int32_t lane) const {
    RowPlace place;
    place.Q = Q[lane];
    place.R = R[lane];
    place.begin = begin[lane];
    place.end = end[lane];
    place.inside_begin = inside_begin[lane];
    place.inside_end = inside_end[lane];
    return place;
  }
};

struct RowPlacer {
  explicit RowPlacer(const RoundRows& k)
      : ty(_mm256_set1_pd(k.ty)), fy(_mm256_set1_pd(k.fy)), fx(_mm256_set1_pd(k.fx)), lx(_mm256_set1_pd(k.lx)),
        c(_mm256_set1_pd(k.c)), s(_mm256_set1_pd(k.s)), spread(_mm256_set1_pd(k.inv_a2 - k.inv_b2)),
        across(_mm256_set1_pd(k.s * k.s * k.inv_a2 + k.c * k.c * k.inv_b2)), four_p(_mm256_set1_pd(4.0 * k.P)),
        reach2(_mm256_set1_pd(k.reach2)), whole2(_mm256_set1_pd(k.whole2)), half_inv_p(_mm256_set1_pd(k.half_inv_p)),
        width(_mm_set1_epi32(k.width)), inside_runs(k.inside_runs), shortest_inside(_mm_set1_epi32(k.shortest_inside)) {}

  // ceil_to_int and floor_to_int (values well inside the int range), in their own steps, or
  // (kRounding, the eight lanes' walk) rounded up or down first and then truncated: their own
  // steps give the ceiling and the floor of every value, so the integers are the same, in two
  // steps instead of five. (The sixteen lanes keep their steps, and their code as measured.)
  template <bool kRounding = false>
  __attribute__((always_inline)) static __m128i ceil_int(__m256d v) {
    if constexpr (kRounding) return _mm256_cvttpd_epi32(_mm256_round_pd(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
    const __m128i i = _mm256_cvttpd_epi32(v);
    const __m128i below = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(_mm256_cmp_pd(_mm256_cvtepi32_pd(i), v, _CMP_LT_OQ)), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    return _mm_sub_epi32(i, below);
  }
  template <bool kRounding = false>
  __attribute__((always_inline)) static __m128i floor_int(__m256d v) {
    if constexpr (kRounding) return _mm256_cvttpd_epi32(_mm256_round_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    const __m128i i = _mm256_cvttpd_epi32(v);
    const __m128i above = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(_mm256_cmp_pd(_mm256_cvtepi32_pd(i), v, _CMP_GT_OQ)), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    return _mm_add_epi32(i, above);
  }
  // The column (fx + x - lx - 0.5 as place_row sums it) of offsets x from the centre.
  __m256d column(__m256d x) const { return _mm256_sub_pd(_mm256_sub_pd(_mm256_add_pd(fx, x), lx), _mm256_set1_pd(0.5)); }

  template <bool kRounding = false>
  __attribute__((always_inline)) void place(int32_t y, FourRows& out) const {
    const __m256d rows = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(y)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    const __m256d dy = _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(ty, rows), _mm256_set1_pd(0.5)), fy);
    const __m256d Q = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), dy), c), s), spread);
    const __m256d R = _mm256_mul_pd(_mm256_mul_pd(dy, dy), across);
    _mm256_store_pd(out.Q, Q);
    _mm256_store_pd(out.R, R);
    const __m256d QQ = _mm256_mul_pd(Q, Q), minus_q = _mm256_xor_pd(Q, _mm256_set1_pd(-0.0));
    const __m256d disc = _mm256_sub_pd(QQ, _mm256_mul_pd(four_p, _mm256_sub_pd(R, reach2)));
    // (A row place_row turns away only where disc <= 0.)
    out.reached = _mm256_movemask_pd(_mm256_cmp_pd(disc, _mm256_setzero_pd(), _CMP_NLE_UQ));
    const __m256d root = _mm256_sqrt_pd(disc);
    const __m256d lo = _mm256_mul_pd(_mm256_sub_pd(minus_q, root), half_inv_p);
    const __m256d hi = _mm256_mul_pd(_mm256_add_pd(minus_q, root), half_inv_p);
    const __m128i begin = _mm_min_epi32(width, _mm_max_epi32(_mm_setzero_si128(), ceil_int<kRounding>(column(lo))));
    const __m128i end = _mm_max_epi32(begin, _mm_min_epi32(width, _mm_add_epi32(floor_int<kRounding>(column(hi)), _mm_set1_epi32(1))));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.begin), begin);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.end), end);
    __m128i inside_begin = end, inside_end = end;
    if (inside_runs) {
      const __m256d inside_disc = _mm256_sub_pd(QQ, _mm256_mul_pd(four_p, _mm256_sub_pd(R, whole2)));
      const __m128i long_enough = _mm_cmpgt_epi32(_mm_sub_epi32(end, begin), _mm_sub_epi32(shortest_inside, _mm_set1_epi32(1)));
      const __m128i has_inside = _mm_and_si128(long_enough, _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
          _mm256_castpd_si256(_mm256_cmp_pd(inside_disc, _mm256_setzero_pd(), _CMP_NLE_UQ)), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6))));
      if (_mm_movemask_epi8(has_inside)) {
        const __m256d inside_root = _mm256_sqrt_pd(inside_disc);
        const __m128i ib = _mm_max_epi32(begin, ceil_int<kRounding>(column(_mm256_mul_pd(_mm256_sub_pd(minus_q, inside_root), half_inv_p))));
        const __m128i ie = _mm_min_epi32(end, _mm_add_epi32(floor_int<kRounding>(column(_mm256_mul_pd(_mm256_add_pd(minus_q, inside_root), half_inv_p))),
                                                            _mm_set1_epi32(1)));
        inside_begin = _mm_blendv_epi8(end, ib, has_inside);
        inside_end = _mm_blendv_epi8(end, ie, has_inside);
      }
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(out.inside_begin), inside_begin);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.inside_end), inside_end);
  }

  __m256d ty, fy, fx, lx, c, s, spread, across, four_p, reach2, whole2, half_inv_p;
  __m128i width;
  bool inside_runs;
  __m128i shortest_inside;
};

// The rows of a stamp wider than a packed row, for every lane width: each row is placed (four
// at a time), what lies outside its reach cleared and its span recorded, and its groups laid
// from the inside run's ends outward, so that as few as possible straddle the rim.
// inside_run(row, place, begin, end) lays the run of whole weights from begin to end (at least
// eight pixels); the rim goes eight pixels at a time. A gain of 1 is told apart at compile time,
// so that the rim's lanes leave it out, and so are rows without a term in the offset along them
// (kCross false), whose rim lanes leave that out.
// kColumnTerms (rows without the term in the offset only): the rim's lanes take each column's
// p d^2 from column_terms (column_terms_of), worked out once for the stamp, not again in every
// row, 4096 times over (rim_at_scaled). kPlaceAhead: the rows are placed a block at a time
// before they are laid, so that the rows' tests of their spans do not wait on the roots, and a
// row without a run of whole share is laid two groups to a store where it can be (on the eight
// lanes, whose rows are mostly rim; the sixteen keep their order).
template <bool kUnitGain, bool kClearWhole, StrengthForm kForm, bool kCross = true, bool kColumnTerms = false,
          bool kPlaceAhead = false, class InsideRun>
__attribute__((always_inline)) inline void walk_wide_round_rows(const RoundRows& k, RoundLanes8& lanes,
                                                                uint16_t* coverage, RowSpan* spans, int32_t y0,
                                                                int32_t y1, InsideRun&& inside_run,
                                                                const float* column_terms = nullptr) {
  const int32_t width = k.width;
  const RowPlacer placer(k);
  FourRows four{};
  // With kPlaceAhead, the rows of a block are all placed before any is laid: each four rows'
  // places are worked out apart from the others', so that their roots overlap rather than each
  // holding up the rows laid after it (the rows past the last are never laid).
  constexpr int32_t kPlacedRows = 32;
  FourRows ahead[kPlacedRows / 4];
  // (Only the column terms' rim takes them.)
  const auto scaled = kColumnTerms ? RoundLanes8::ScaledRim(lanes) : RoundLanes8::ScaledRim();
  // kClearWhole (rows no wider than kClearedRowWidth): a row of a few groups is cleared whole
  // before its span is laid, by three stores that need no loop; finding and clearing its two
  // ends on their own costs more than the stores it saves. (Told apart at compile time, so that
  // wider rows pay no test for it.)
  constexpr bool cleared = kClearWhole;
  for (int32_t y = y0; y < y1; ++y) {
    uint16_t* row = coverage + static_cast<size_t>(y) * width;
    const int32_t lane = (y - y0) & 3;
    const int32_t block_row = kPlaceAhead ? (y - y0) % kPlacedRows : 0;
    if constexpr (kPlaceAhead) {
      if (block_row == 0)
        for (int32_t i = 0; i < kPlacedRows / 4 && y + 4 * i < y1; ++i) placer.template place<true>(y + 4 * i, ahead[i]);
    } else if (lane == 0) {
      placer.place(y, four);
    }
    const FourRows& placed = kPlaceAhead ? ahead[block_row >> 2] : four;
    const RowPlace place = placed.row(lane);
    if constexpr (cleared) clear_short_row(row, width);
    if (!(placed.reached >> lane & 1)) {
      if constexpr (!cleared) zero_outside(row, width, width, width);
      spans[y] = RowSpan{};
      continue;
    }
    if constexpr (!cleared) zero_outside(row, width, place.begin, place.end);
    spans[y] = RowSpan{static_cast<int16_t>(place.begin), static_cast<int16_t>(place.end)};
    int32_t begin = place.begin, end = place.end;
    if (end <= begin) continue;
    if (end - begin < 8) {
      begin = std::min(begin, width - 8);
      end = begin + 8;
    }
    lanes.set_row(place);
    // (The row's R as the column terms hold theirs.)
    const __m256 scaled_r = kColumnTerms ? _mm256_mul_ps(lanes.r, _mm256_set1_ps(4096.0f)) : lanes.r;
    auto weight = [&](int32_t x) __attribute__((always_inline)) {
      // (The column's part plus the row's R, as distance2_uncrossed sums them. Its clamp at zero
      // is left out: the part, p d d with p > 0, and the row's R, a square times a positive
      // factor, are both at least +0, and so is their sum, as small_round_rows has it.)
      if constexpr (!kCross && kColumnTerms)
        return lanes.template rim_at_scaled<kUnitGain, kForm>(_mm256_add_ps(_mm256_loadu_ps(column_terms + x), scaled_r), scaled);
      else
        return lanes.template rim<kUnitGain, kForm, kCross>(x);
    };
    auto rim = [&](int32_t x) __attribute__((always_inline)) { RoundLanes8::store(row, x, weight(x)); };
    const int32_t inside_begin = std::max(place.inside_begin, begin), inside_end = std::min(place.inside_end, end);
    if (!k.weighted || inside_end - inside_begin < 8) {
      if constexpr (kPlaceAhead) {
        // Sixteen pixels a store; a last pair moved back to end with the span (to the row's start
        // at the most: the eight lanes walk rows wider than kWholeRowWidth) may reach before it,
        // where every weight comes out zero, as beyond the span's end for a span shorter than a
        // group.
        int32_t x = begin;
        for (; x + 16 <= end; x += 16) RoundLanes8::store_pair(row, x, weight(x), weight(x + 8));
        if (end - x > 8) {
          const int32_t at = std::max(end - 16, 0);
          RoundLanes8::store_pair(row, at, weight(at), weight(at + 8));
        } else if (x < end) {
          rim(end - 8);
        }
      } else {
        for (int32_t x = begin; x < end; x += 8) rim(std::min(x, end - 8));
      }
      continue;
    }
    for (int32_t x = inside_begin - 8; x > begin - 8; x -= 8) rim(std::max(x, begin));
    inside_run(row, place, inside_begin, inside_end);
    for (int32_t x = inside_end; x < end; x += 8) rim(std::min(x, end - 8));
  }
}


}  // namespace

}  // namespace dabworks
