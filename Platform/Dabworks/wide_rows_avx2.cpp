// This file alone is compiled for processors with AVX2; it is called only once the running
// processor has reported them.
#include "wide_rows.h"

#include "dabs/round_rows.h"

#if defined(__AVX2__)
#include "dabs/round_lanes8.h"
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace dabworks {

namespace {

// A run's last k pixels or weights (0 < k < 8) are read with plain loads inside the run, two
// of them overlapping where one does not reach, and put in order by a shuffle: masked loads
// read no further either, but some processors hold them back until every store before them is
// done, which ties each row of a small dab to the row before it. Lanes from k on are zero.
struct TailPicks {
  int8_t weights[8][16];   // bytes of the two loads' words, for each k
  int32_t pixels[8][8];    // lanes of the two loads' pixels, for each k
};

constexpr TailPicks make_tail_picks() {
  TailPicks t{};
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j) {
      // Where pixel j of the run lies in the two loads put side by side (4 + 4 words or pixels
      // from k >= 4 on, 2 + 2 below), or -1 beyond the run.
      int from = -1;
      if (j < k) from = k >= 4 ? (j < 4 ? j : j + 8 - k) : k >= 2 ? (j < 2 ? j : j + 4 - k) : j;
      t.weights[k][2 * j] = static_cast<int8_t>(from < 0 ? -128 : 2 * from);
      t.weights[k][2 * j + 1] = static_cast<int8_t>(from < 0 ? -128 : 2 * from + 1);
      t.pixels[k][j] = from < 0 ? 0 : from;
    }
  return t;
}
constexpr TailPicks kTailPicks = make_tail_picks();

inline __m128i tail_weights(const uint16_t* weights, int32_t k) {
  __m128i both;
  if (k >= 4)
    both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + k - 4)));
  else if (k >= 2)
    both = _mm_unpacklo_epi32(_mm_loadu_si32(weights), _mm_loadu_si32(weights + k - 2));
  else
    both = _mm_cvtsi32_si128(weights[0]);
  return _mm_shuffle_epi8(both, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailPicks.weights[k])));
}

inline __m256i tail_pixels(const uint32_t* pixels, int32_t k) {
  __m256i both;
  if (k >= 4)
    both = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + k - 4)), 1);
  else if (k >= 2)
    both = _mm256_zextsi128_si256(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + k - 2))));
  else
    return _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int32_t>(pixels[0])));
  const __m256i picked = _mm256_permutevar8x32_epi32(both, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kTailPicks.pixels[k])));
  return _mm256_and_si256(picked, _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// The first k pixels (0 < k < 8) of eight into a run, touching nothing beyond them: a masked
// store is microcoded on some processors and costs more than the mix it ends, so the pixels go
// as one or two plain stores, the second moved back to end at the k-th pixel (the pixels both
// write get the same value twice).
inline void store_first(uint32_t* to, __m256i v, int32_t k) {
  const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  if (k >= 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(v));
    const __m256i last = _mm256_permutevar8x32_epi32(v, _mm256_add_epi32(lanes, _mm256_set1_epi32(k - 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k - 4), _mm256_castsi256_si128(last));
  } else if (k >= 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(v));
    const __m256i last = _mm256_permutevar8x32_epi32(v, _mm256_add_epi32(lanes, _mm256_set1_epi32(k - 2)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + k - 2), _mm256_castsi256_si128(last));
  } else {
    *to = static_cast<uint32_t>(_mm256_cvtsi256_si32(v));
  }
}

}  // namespace

bool wide_rows_built() { return true; }

// Whether every lane's cover gives the paint's colour whatever the weight: clear pixels take the
// paint whole (their wd is 0), and a pixel that already holds the paint's colour keeps it, as
// c ws + c wd + floor(s / 2) = c s + floor(s / 2) with s > 0. Lanes of weight 0 are left as they
// were anyway (the test asks only the lanes whose weight has a bit set). Within one stroke nearly
// every group is of these: the paint over itself, or over clear pixels at the stroke's front.
// One byte compare against the paint made opaque asks both: a lane's bytes come out 0xFF where
// they match, so a pixel of the paint's colour gives at least 0x00FFFFFF, a clear one at least
// 0xFF000000, and any other less than 0x00FFFFFF.
inline bool takes_paint_colour8(__m256i d, __m256i opaque_paint, __m256i w) {
  const __m256i colour_bytes = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i matching = _mm256_cmpeq_epi8(d, opaque_paint);
  return _mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(matching, colour_bytes), colour_bytes), w);
}

// The cover over a layer's pixels, eight at a time, in 32-bit integers: per channel the
// reference's numerator n = c ws + d wd + floor(s / 2) is below 255.5 s < 2^32, so it and the
// products q s are exact modulo 2^32; the quotient is estimated in single precision as n / 2
// times 2 / s, the reciprocal refined once (a relative error below 2^-21), and corrected by the
// remainder n - q s. The estimate is made one-sided: halving n only lowers it (by at most
// 1 / s < 0.004), and scaling 2 / s down by 2^-19, more than the error, puts it below n / s but
// never by a whole one (the quotient is at most 255.5), so it is the quotient or one less, the
// remainder lies in [0, 2 s), and one correction upward is all it needs. The opacity grows as
// in cover_lanes.h. Groups that come out the paint's colour take none of this: the colours of
// the others (a the pixels' opacities) are worked out away from the loops, which mostly meet the
// former.
[[gnu::noinline]] static __m256i mixed_colours8(__m256i d, __m256i c, __m256i w, __m256i a) {
  const __m256i ws = _mm256_sub_epi32(_mm256_slli_epi32(w, 8), w);
  const __m256i wd = _mm256_mullo_epi32(_mm256_xor_si256(w, _mm256_set1_epi32(0xFFFF)), a);
  const __m256i s = _mm256_add_epi32(ws, wd);
  const __m256i h = _mm256_srli_epi32(s, 1);
  const __m256 sf = _mm256_cvtepi32_ps(s);
  __m256 inverse = _mm256_rcp_ps(sf);
  inverse = _mm256_mul_ps(inverse, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(sf, inverse)));
  const __m256 twice = _mm256_mul_ps(_mm256_add_ps(inverse, inverse), _mm256_set1_ps(1.0f - 0x1p-19f));
  const __m256i s_less = _mm256_sub_epi32(s, _mm256_set1_epi32(1));
  // Each channel on its own, its byte moved into the low byte of each lane by one shuffle (the
  // channels written out, so that every shift is an immediate one).
  auto channel = [&](auto shift) __attribute__((always_inline)) {
    constexpr int kByte = decltype(shift)::value / 8;
    const __m256i pick = _mm256_setr_epi8(kByte, -1, -1, -1, 4 + kByte, -1, -1, -1, 8 + kByte, -1, -1, -1, 12 + kByte, -1, -1, -1,
                                          kByte, -1, -1, -1, 4 + kByte, -1, -1, -1, 8 + kByte, -1, -1, -1, 12 + kByte, -1, -1, -1);
    const __m256i ds = _mm256_shuffle_epi8(d, pick);
    const __m256i cs = _mm256_shuffle_epi8(c, pick);
    const __m256i num = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cs, ws), _mm256_mullo_epi32(ds, wd)), h);
    __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(num, 1)), twice));
    const __m256i rest = _mm256_sub_epi32(num, _mm256_mullo_epi32(q, s));
    q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(rest, s_less));
    return _mm256_slli_epi32(q, decltype(shift)::value);
  };
  return _mm256_or_si256(_mm256_or_si256(channel(std::integral_constant<int, 16>{}), channel(std::integral_constant<int, 8>{})),
                         channel(std::integral_constant<int, 0>{}));
}

[[gnu::always_inline]] inline __m256i cover_layer8(__m256i d, __m256i c, __m256i opaque_paint, __m256i w);
[[gnu::always_inline]] inline __m256i cover_layer8(__m256i d, __m256i c, __m256i w) {
  return cover_layer8(d, c, _mm256_or_si256(c, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))), w);
}

// (opaque_paint: the paint with its top byte 0xFF, worked out once for a dab of one paint. The
// paint's own top byte is never asked.)
[[gnu::always_inline]] inline __m256i cover_layer8(__m256i d, __m256i c, __m256i opaque_paint, __m256i w) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i top = _mm256_srli_epi32(d, 24);
  // The opacity grows towards opaque by the weight, a + ((255 - a) w + 32767) / 65535, so the
  // top byte (255 - a) becomes top - floor((top w + 32767) / 65535), which is
  // floor((top (65535 - w) + 32767) / 65535): with t = top (65535 - w) + 32768 that is
  // (t + (t >> 16)) >> 16 (the usual form adds (t - 1) >> 16, which is t >> 16 unless t is a
  // multiple k 2^16, and there both come to k, k <= 256). The sum is below 2^24, so shifted up
  // by a byte it holds the new top byte in its own place.
  const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(top, _mm256_xor_si256(w, _mm256_set1_epi32(0xFFFF))),
                                     _mm256_set1_epi32(32768));
  const __m256i new_top = _mm256_slli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 16)), 8);
  // A zero weight leaves the pixel as it was (the reference is not asked there): its top byte
  // comes out as it was by the above, its colour is taken back here.
  const __m256i untouched = _mm256_cmpeq_epi32(w, zero);
  // Where every pixel comes out the paint's colour only the opacity moves.
  __m256i out = c;
  if (!takes_paint_colour8(d, opaque_paint, w)) [[unlikely]]
    out = mixed_colours8(d, c, w, _mm256_xor_si256(top, _mm256_set1_epi32(0xFF)));
  out = _mm256_blendv_epi8(out, d, untouched);
  return _mm256_blendv_epi8(out, new_top, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}

// (Inlined into the block loop too, so that a block of short rows sets its lanes up once.)
__attribute__((always_inline)) static inline int32_t layer_run8(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                                                         uint32_t paint, int32_t n) {
  const __m256i same = _mm256_set1_epi32(static_cast<int32_t>(paint));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i w16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
    // A group without paint is passed by (common at a dab's edges and under the grain).
    if (_mm_testz_si128(w16, w16)) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
    const __m256i c = colours ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i)) : same;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), cover_layer8(d, c, _mm256_cvtepu16_epi32(w16)));
  }
  if (i < n) {
    // The last pixels on lanes of their own; the lanes beyond the run have weight 0 and are
    // not stored.
    const __m256i w = _mm256_cvtepu16_epi32(tail_weights(weights + i, n - i));
    const __m256i d = tail_pixels(line + i, n - i);
    const __m256i c = colours ? tail_pixels(colours + i, n - i) : same;
    store_first(line + i, cover_layer8(d, c, w), n - i);
  }
  return n;
}

int32_t wide_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                             int32_t n) {
  return layer_run8(line, weights, colours, paint, n);
}


// A row's pixels on eight lanes: each pixel's squared normalised distance in single precision;
// its profile step gathered from the table (at most last_step); the profile times the pixel's
// share of the shape (clamp((1 - sqrt(d2)) b + 0.5, 0, 1)) times the gain, below 65535; then
// the stamp strength (flat: whole or nothing at half coverage; the opacity as StampStrength::apply
// rounds it). Inside the rim the share is
// whole, so there this is the strength-weighted profile itself, and the pixels of whole share
// take it straight from the weighted table where there is one (each row's span then bounds its
// paint as the four-lane form's does, a narrow stamp's tighter). These are the four-lane form's
// operations, in the same order, so every weight comes out the same. A span shorter than eight
// is widened into the row (the pixels it adds lie beyond the shape and come out zero); where a
// piece does not divide into eight, its last group overlaps its neighbour and works out the same
// weights again.
// Four pixels a step, the last step moved back to the row's end (a pixel worked out twice gets
// the same weight); the two texels of each pair come from one 32-bit gather.
RowSpan wide_bitmap_row(const BitmapRow& b, uint16_t* row, int32_t width) {
  const __m256d u0 = _mm256_set1_pd(b.u0), v0 = _mm256_set1_pd(b.v0), du = _mm256_set1_pd(b.du), dv = _mm256_set1_pd(b.dv);
  const __m256d zero = _mm256_setzero_pd(), limit_u = _mm256_set1_pd(b.limit_u), limit_v = _mm256_set1_pd(b.limit_v);
  const __m256d to_weight = _mm256_set1_pd(65535.0 / 255.0), half = _mm256_set1_pd(0.5);
  const __m256d steps = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
  const __m128i byte = _mm_set1_epi32(0xFF), row_bytes = _mm_set1_epi32(b.row_bytes);
  const __m128i lane_bits = _mm_set_epi32(8, 4, 2, 1);
  const __m256i opacity_lanes = _mm256_set1_epi32(static_cast<int32_t>(b.opacity));
  const int* texels = reinterpret_cast<const int*>(b.texels);
  uint64_t painted_first = static_cast<uint64_t>(width), painted_last = 0;
  bool any = false;
  for (int32_t x = 0; x < width; x += 4) {
    const int32_t at = std::min(x, width - 4);
    const __m256d xd = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(at)), steps);
    const __m256d u = _mm256_add_pd(u0, _mm256_mul_pd(xd, du)), v = _mm256_add_pd(v0, _mm256_mul_pd(xd, dv));
    const __m256d inside = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(u, zero, _CMP_GE_OQ), _mm256_cmp_pd(v, zero, _CMP_GE_OQ)),
                                         _mm256_and_pd(_mm256_cmp_pd(u, limit_u, _CMP_LT_OQ), _mm256_cmp_pd(v, limit_v, _CMP_LT_OQ)));
    const int inside_bits = _mm256_movemask_pd(inside);
    if (inside_bits == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(row + at), _mm_setzero_si128());
      continue;
    }
    const __m128i inside_lanes = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(inside_bits), lane_bits), lane_bits);
    // Lanes outside look at texel 0, and come out zero.
    const __m128i iu = _mm_and_si128(_mm256_cvttpd_epi32(u), inside_lanes), iv = _mm_and_si128(_mm256_cvttpd_epi32(v), inside_lanes);
    const __m256d tu = _mm256_sub_pd(u, _mm256_cvtepi32_pd(iu)), tv = _mm256_sub_pd(v, _mm256_cvtepi32_pd(iv));
    const __m128i at_texel = _mm_add_epi32(_mm_mullo_epi32(iv, row_bytes), iu);
    const __m128i upper = _mm_i32gather_epi32(texels, at_texel, 1);
    const __m128i lower = _mm_i32gather_epi32(texels, _mm_add_epi32(at_texel, row_bytes), 1);
    const __m128i p0 = _mm_and_si128(upper, byte), p1 = _mm_and_si128(_mm_srli_epi32(upper, 8), byte);
    const __m128i q0 = _mm_and_si128(lower, byte), q1 = _mm_and_si128(_mm_srli_epi32(lower, 8), byte);
    const __m256d top = _mm256_add_pd(_mm256_cvtepi32_pd(p0), _mm256_mul_pd(tu, _mm256_cvtepi32_pd(_mm_sub_epi32(p1, p0))));
    const __m256d bottom = _mm256_add_pd(_mm256_cvtepi32_pd(q0), _mm256_mul_pd(tu, _mm256_cvtepi32_pd(_mm_sub_epi32(q1, q0))));
    const __m256d value = _mm256_add_pd(top, _mm256_mul_pd(tv, _mm256_sub_pd(bottom, top)));
    const int painted_bits = _mm256_movemask_pd(_mm256_and_pd(inside, _mm256_cmp_pd(value, zero, _CMP_GT_OQ)));
    const __m128i painted_lanes = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(painted_bits), lane_bits), lane_bits);
    const __m128i coverage =
        _mm_and_si128(_mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(value, to_weight), half)), painted_lanes);
    const __m128i weight = _mm256_castsi256_si128(strengthened(_mm256_castsi128_si256(coverage), b.opacity, opacity_lanes, b.flat));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + at), _mm_packus_epi32(weight, weight));
    const int nonzero = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(weight, _mm_setzero_si128())));
    if (nonzero) {
      painted_first = std::min<uint64_t>(painted_first, static_cast<uint64_t>(at + __builtin_ctz(nonzero)));
      painted_last = std::max<uint64_t>(painted_last, static_cast<uint64_t>(at + 31 - __builtin_clz(nonzero)));
      any = true;
    }
  }
  return any ? RowSpan{static_cast<int16_t>(painted_first), static_cast<int16_t>(painted_last + 1)} : RowSpan{};
}

namespace {

// A stamp no wider than kWholeRowWidth, worked out whole: its rows laid end to end, eight
// pixels a group wherever the rows break (a small dab's row is one group and a few pixels, so
// rows of their own would leave most of a second group's lanes idle). A group's lanes take the
// quadratic of the row each lies in, at most two rows as a row holds eight pixels or more, and
// their offsets along it, exact as everywhere (dab centres lie on a 1/256 pixel grid); so every
// pixel gets the weight a group of its own row gives it. Each row's span comes from the pixels
// that took paint. Rows are taken a block at a time, so that a tall, thin dab needs no more
// room.
constexpr int32_t kPackedRows = 32;

// Where the rows' quadratics have no term in the offset along them, a pixel's distance is its
// column's part, p d^2, plus its row's R: the columns' part is the same in every row, so the
// lanes take it from there instead of working it out again in each. The offsets are exact (dab
// centres lie on a 1/256 pixel grid), so a column's part is the product its row's group would
// take, and the sums are distance2_uncrossed's. (Kept here, not in round_lanes8.h, which the
// sixteen-lane form's file includes too.)
__attribute__((always_inline)) inline __m256 column_term(const RoundLanes8& lanes, __m256 d) {
  return _mm256_mul_ps(_mm256_mul_ps(lanes.p, d), d);
}
// Each column's part for a stamp of the given width (at least eight), eight at a time, the last
// group moved back to end with it, as the row walk's groups take their offsets (offsets(x));
// 4096 times over, as the walk's rim takes its distances (rim_at_scaled).
inline void column_terms_of(const RoundLanes8& lanes, int32_t width, float* terms) {
  for (int32_t x = 0; x < width; x += 8) {
    const int32_t at = std::min(x, width - 8);
    _mm256_storeu_ps(terms + at, _mm256_mul_ps(column_term(lanes, lanes.offsets(at)), _mm256_set1_ps(4096.0f)));
  }
}
// The widest stamp whose columns' parts wide_round_rows keeps on the stack.
constexpr int32_t kColumnTermsWidth = 512;
// What a row no pixel of which comes within the reach takes for its quadratic's R: every
// distance is then at least 4, beyond any share of the shape, so its weights come out zero.
constexpr float kRowBeyond = 16.0f;

// Each row's quadratic in double precision, four rows side by side: the scalar expressions'
// operations in their order (this file is built without fused multiply-adds), so each row gets
// the value it would alone.
struct FourQuadratics {
  explicit FourQuadratics(const RoundRows& k)
      : ty(_mm256_set1_pd(k.ty)), fy(_mm256_set1_pd(k.fy)), c(_mm256_set1_pd(k.c)), s(_mm256_set1_pd(k.s)),
        spread(_mm256_set1_pd(k.inv_a2 - k.inv_b2)), across(_mm256_set1_pd(k.across)),
        four_p(_mm256_set1_pd(4.0 * k.P)), reach2(_mm256_set1_pd(k.reach2)) {}

  // Rows first to first + 3: their Q and R in single precision, and which of them have a pixel
  // within the reach (all bits of a lane set).
  __attribute__((always_inline)) __m128 operator()(int32_t first, __m128& q4, __m128& r4) const {
    const __m256d half = _mm256_set1_pd(0.5), two = _mm256_set1_pd(2.0);
    const __m256d rows = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(first)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    const __m256d dy = _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(ty, rows), half), fy);
    const __m256d Q = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(two, dy), c), s), spread);
    const __m256d R = _mm256_mul_pd(_mm256_mul_pd(dy, dy), across);
    const __m256d reached = _mm256_cmp_pd(_mm256_sub_pd(_mm256_mul_pd(Q, Q), _mm256_mul_pd(four_p, _mm256_sub_pd(R, reach2))),
                                          _mm256_setzero_pd(), _CMP_GT_OQ);
    q4 = _mm256_cvtpd_ps(Q);
    r4 = _mm256_cvtpd_ps(R);
    const __m256i low_halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    return _mm_castsi128_ps(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(reached), low_halves)));
  }

  const __m256d ty, fy, c, s, spread, across, four_p, reach2;
};

// kCross: whether the rows' quadratics have a term in the offset along the row at all. A round
// dab, or one turned by a multiple of a right angle, has none (every row's Q is a zero), and its
// groups leave the term out: p d + Q is p d itself for Q = -0, and for Q = +0 only turns a -0 into
// +0, which the distance's product, sum and clamp at zero make the same +0 again.
template <bool kCross, bool kUnitGain, StrengthForm kForm>
void packed_round_rows(const RoundRows& k, const RoundLanes8& shared, uint16_t* coverage, RowSpan* spans, int32_t y0,
                       int32_t y1) {
  // A copy of its own, which the weights' stores cannot reach, so that its values stay in
  // registers across the groups rather than being loaded again after every store.
  const RoundLanes8 lanes = shared;
  const int32_t width = k.width;
  // (Room for the rows of a last set of four beyond the block's count.)
  alignas(32) float row_q[kPackedRows + 4], row_r[kPackedRows + 4];
  // A bit for each pixel of the block that took paint, in the block's order: the groups step by
  // eight, so each lays its byte whole (the last, moved back, adds its bits to two). Sixteen bytes
  // more, cleared, for the rows' word reads beyond the last pixel.
  alignas(32) uint8_t painted[kPackedRows * kWholeRowWidth / 8 + 16];
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 lane_offsets = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
  const __m256 row_width = _mm256_set1_ps(static_cast<float>(width));
  const FourQuadratics four_rows(k);
  const __m128 beyond = _mm_set1_ps(kRowBeyond);
  for (int32_t b0 = y0; b0 < y1; b0 += kPackedRows) {
    const int32_t count = std::min(y1 - b0, kPackedRows);
    uint64_t reached_rows = 0;
    for (int32_t i = 0; i < count; i += 4) {
      __m128 q4, r4;
      const __m128 reached = four_rows(b0 + i, q4, r4);
      _mm_store_ps(row_q + i, _mm_and_ps(q4, reached));
      _mm_store_ps(row_r + i, _mm_blendv_ps(beyond, r4, reached));
      reached_rows |= static_cast<uint64_t>(_mm_movemask_ps(reached)) << i;
    }
    // (For a last group none of whose lanes runs into a next row.)
    row_q[count] = 0.0f;
    row_r[count] = kRowBeyond;
    // The box reaches a quarter pixel further than the shape's reach, so its first and last rows
    // mostly lie wholly beyond it: they are cleared, not worked out (their weights would all be
    // zero), and the rows between are packed on their own.
    reached_rows &= (uint64_t{1} << count) - 1;
    const int32_t first_row = reached_rows ? __builtin_ctzll(reached_rows) : count;
    const int32_t last_row = reached_rows ? 63 - __builtin_clzll(reached_rows) : count - 1;
    // (A row of eight to kWholeRowWidth weights by three stores: a library call costs more.)
    auto clear_rows = [&](int32_t from, int32_t to) __attribute__((always_inline)) {
      const __m128i zero = _mm_setzero_si128();
      for (int32_t i = from; i < to; ++i) {
        uint16_t* row = coverage + static_cast<size_t>(b0 + i) * width;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + std::min(8, width - 8)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + width - 8), zero);
        spans[b0 + i] = RowSpan{};
      }
    };
    clear_rows(0, first_row);
    clear_rows(last_row + 1, count);
    if (first_row > last_row) continue;
    const int32_t packed_rows = last_row + 1 - first_row;
    const float* packed_q = row_q + first_row;
    const float* packed_r = row_r + first_row;
    uint16_t* block = coverage + static_cast<size_t>(b0 + first_row) * width;
    const int32_t n = packed_rows * width;
    std::memset(painted + (n >> 3), 0, 16);
    auto group = [&](int32_t at, int32_t row, int32_t column, float offset) __attribute__((always_inline)) {
      const __m256i next_row = _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(width - column - 1));
      const __m256 into_next = _mm256_castsi256_ps(next_row);
      const __m256 d = _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(offset), lane_offsets), _mm256_and_ps(into_next, row_width));
      const __m256 r = _mm256_blendv_ps(_mm256_set1_ps(packed_r[row]), _mm256_set1_ps(packed_r[row + 1]), into_next);
      __m256 d2;
      if constexpr (kCross)
        d2 = lanes.distance2(d, _mm256_blendv_ps(_mm256_set1_ps(packed_q[row]), _mm256_set1_ps(packed_q[row + 1]), into_next), r);
      else
        d2 = lanes.distance2_uncrossed(d, r);
      const __m256i weight = lanes.rim_at<kUnitGain, kForm>(d2);
      RoundLanes8::store(block, at, weight);
      return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(weight, _mm256_setzero_si256()))));
    };
    // The offset of a group's first pixel from the centre steps by whole pixels, exactly.
    int32_t at = 0, row = 0, column = 0;
    float offset = static_cast<float>(lanes.origin);
    for (; at + 8 <= n; at += 8) {
      painted[at >> 3] = static_cast<uint8_t>(group(at, row, column, offset));
      column += 8;
      offset += 8.0f;
      if (column >= width) {
        column -= width;
        offset -= static_cast<float>(width);
        ++row;
      }
    }
    if (at < n) {
      // The last group moved back to end with the block (its pixels worked out again get the
      // same weights).
      at = n - 8;
      row = at / width;
      column = at - row * width;
      const uint32_t bits = group(at, row, column, static_cast<float>(lanes.origin + column));
      // (n is not a multiple of eight here, so the group straddles two bytes.)
      painted[at >> 3] = static_cast<uint8_t>(painted[at >> 3] | bits << (at & 7));
      painted[(at >> 3) + 1] = static_cast<uint8_t>(painted[(at >> 3) + 1] | bits >> (8 - (at & 7)));
    }
    painted_row_spans(painted, packed_rows, width, spans + b0 + first_row);
  }
}

// A stamp at most kSmallStampSide pixels a side into weights kSmallStampSide to a row, two groups
// a row, or three for two rows of a stamp at most twelve wide (the lanes beyond the stamp's width
// given zero): each pixel's distance and weight worked out as packed_round_rows works them,
// without the block's packing, spans or clearing. True when any pixel takes paint.
// Every row is worked out, with no test or mask of its own: a row beyond the reach takes
// kRowBeyond for its R, as in packed_round_rows, and so weights of zero. The distances are held
// 4096 times over (rim_at_scaled, exact: see ScaledRim), the columns' parts and the rows' R
// scaled once for the stamp; without the term in the offset each distance is their sum, both at
// least +0, so it needs no clamp at zero. kProfile: the line or the table, told once a stamp.
template <bool kCross, bool kUnitGain, StrengthForm kForm, ProfileForm kProfile>
uint32_t small_round_rows(const RoundRows& k, int32_t height, uint16_t* weights) {
  static_assert(kSmallStampSide == 16, "a row is two groups of eight");
  // (Lanes of its own, which the weights' stores cannot reach, so that their values stay in
  // registers across the groups.)
  const RoundLanes8 lanes(k);
  const RoundLanes8::ScaledRim scaled(lanes);
  constexpr float kScale = 4096.0f;
  alignas(32) float row_q[kSmallStampSide], row_r[kSmallStampSide];
  // (With the term in the offset, the rows' R stay as distance2 takes them; their distances are
  // scaled once summed.)
  const __m128 r_scale = _mm_set1_ps(kCross ? 1.0f : kScale), beyond = _mm_set1_ps(kRowBeyond * (kCross ? 1.0f : kScale));
  uint32_t reached_rows = 0;
  if constexpr (kCross) {
    const FourQuadratics four_rows(k);
    for (int32_t i = 0; i < height; i += 4) {
      __m128 q4, r4;
      const __m128 reached = four_rows(i, q4, r4);
      _mm_store_ps(row_q + i, _mm_and_ps(q4, reached));
      _mm_store_ps(row_r + i, _mm_blendv_ps(beyond, _mm_mul_ps(r4, r_scale), reached));
      reached_rows |= static_cast<uint32_t>(_mm_movemask_ps(reached)) << i;
    }
  } else {
    // Without the term in the offset every row's Q is a zero, and FourQuadratics' test of the
    // discriminant, Q^2 - 4P (R - reach2) > 0, comes to R < reach2 (the product keeps the
    // difference's sign, and a NaN fails both): each row needs only its R, the same product.
    // (The row's offset is exact whichever way its whole parts are added.)
    const __m256d first_dy = _mm256_add_pd(_mm256_set1_pd(k.ty + 0.5), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    const __m256d fy = _mm256_set1_pd(k.fy), reach2 = _mm256_set1_pd(k.reach2);
    const __m256d across = _mm256_set1_pd(k.across);
    for (int32_t i = 0; i < height; i += 4) {
      const __m256d dy = _mm256_sub_pd(_mm256_add_pd(first_dy, _mm256_set1_pd(static_cast<double>(i))), fy);
      const __m256d R = _mm256_mul_pd(_mm256_mul_pd(dy, dy), across);
      const __m256d reached2 = _mm256_cmp_pd(R, reach2, _CMP_LT_OQ);
      const __m128 reached = _mm_castsi128_ps(_mm256_castsi256_si128(
          _mm256_permutevar8x32_epi32(_mm256_castpd_si256(reached2), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6))));
      // (Each row's R stored on its own, the size the rows' loops load it: four stored together
      // and loaded one by one right after measured slower here.)
      const __m128 v = _mm_blendv_ps(beyond, _mm_mul_ps(_mm256_cvtpd_ps(R), r_scale), reached);
      _mm_store_ss(row_r + i, v);
      _mm_store_ss(row_r + i + 1, _mm_shuffle_ps(v, v, 1));
      _mm_store_ss(row_r + i + 2, _mm_shuffle_ps(v, v, 2));
      _mm_store_ss(row_r + i + 3, _mm_shuffle_ps(v, v, 3));
      reached_rows |= static_cast<uint32_t>(_mm256_movemask_pd(reached2)) << i;
    }
  }
  // The box reaches a quarter pixel beyond the shape's reach, so its first or last row mostly
  // lies wholly beyond it: such a row is cleared, not worked out (a row or two fewer of a
  // dozen; any other row beyond the reach comes out zero).
  reached_rows &= (1u << height) - 1;
  const int32_t first_row = height > 0 && !(reached_rows & 1) ? 1 : 0;
  const bool last_beyond = height > 1 && !(reached_rows >> (height - 1) & 1);
  if (first_row) _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights), _mm256_setzero_si256());
  if (last_beyond) _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + (height - 1) * kSmallStampSide), _mm256_setzero_si256());
  height = std::max(first_row, height - (last_beyond ? 1 : 0));
  const __m256 first = lanes.offsets(0), second = lanes.offsets(8);
  const __m256i lane = _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i second_inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(k.width), lane);
  // (Without the term in the offset, the columns' part of the distances is the same in every row.)
  const __m256 scale = _mm256_set1_ps(kScale);
  const __m256 first_term = _mm256_mul_ps(column_term(lanes, first), scale);
  const __m256 second_term = _mm256_mul_ps(column_term(lanes, second), scale);
  auto weight = [&](__m256 d, __m256 term, __m256 q, __m256 r) __attribute__((always_inline)) {
    const __m256 d2s = kCross ? _mm256_mul_ps(lanes.distance2(d, q, r), scale) : _mm256_add_ps(term, r);
    return lanes.rim_at_scaled<kUnitGain, kForm, kProfile>(d2s, scaled);
  };
  // Every row's weights gathered in one register, tested once at the end.
  __m256i any = _mm256_setzero_si256();
  int32_t y = first_row;
  if (k.width <= kSmallStampSide - 4) {
    // A stamp of at most twelve columns has at most four beyond the first group: two rows go
    // together, each row's first eight columns a group of its own and the four after them of
    // both rows in one more group, its low half the upper row's, its high half the lower's.
    // Each lane works out its pixel as the row's own group does, so the weights are the same.
    const __m256 pair_offsets = _mm256_permute2f128_ps(second, second, 0x00);
    const __m256 pair_term = _mm256_permute2f128_ps(second_term, second_term, 0x00);
    const __m256i pair_lane = _mm256_setr_epi32(8, 9, 10, 11, 8, 9, 10, 11);
    const __m256i pair_inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(k.width), pair_lane);
    for (; y + 2 <= height; y += 2) {
      const __m256 q0 = _mm256_set1_ps(kCross ? row_q[y] : 0.0f), r0 = _mm256_set1_ps(row_r[y]);
      const __m256 q1 = _mm256_set1_ps(kCross ? row_q[y + 1] : 0.0f), r1 = _mm256_set1_ps(row_r[y + 1]);
      const __m256i first0 = weight(first, first_term, q0, r0);
      const __m256i first1 = weight(first, first_term, q1, r1);
      const __m256i rest = _mm256_and_si256(
          weight(pair_offsets, pair_term, _mm256_permute2f128_ps(q0, q1, 0x20), _mm256_permute2f128_ps(r0, r1, 0x20)), pair_inside);
      // The packings hold, by 64-bit quarters, the rows' first groups' halves (upper row's low
      // half, lower row's low half, upper's high, lower's high) and each row's four columns after
      // them with four zeros (upper, lower); each row's quarters are then brought together.
      const __m256i firsts = _mm256_permute4x64_epi64(_mm256_packus_epi32(first0, first1), 0xD8);
      const __m256i rests = _mm256_packus_epi32(rest, _mm256_setzero_si256());
      const __m256i upper = _mm256_permute2x128_si256(firsts, rests, 0x20);
      const __m256i lower = _mm256_permute2x128_si256(firsts, rests, 0x31);
      // (The packing keeps every weight, none of them above 65535: a pixel that took paint is
      // still seen.)
      any = _mm256_or_si256(any, _mm256_or_si256(upper, lower));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + y * kSmallStampSide), upper);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + (y + 1) * kSmallStampSide), lower);
    }
  }
  for (; y < height; ++y) {
    const __m256 q = _mm256_set1_ps(kCross ? row_q[y] : 0.0f), r = _mm256_set1_ps(row_r[y]);
    const __m256i low = weight(first, first_term, q, r), high = _mm256_and_si256(weight(second, second_term, q, r), second_inside);
    any = _mm256_or_si256(any, _mm256_or_si256(low, high));
    // (The packing interleaves the groups' halves; the permute puts them back in order.)
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + y * kSmallStampSide), packed);
  }
  return _mm256_testz_si256(any, any) ? 0u : reached_rows;
}

}  // namespace

void wide_round_rows(const RoundRows& k, uint16_t* coverage, RowSpan* spans, int32_t y0, int32_t y1) {
  const int32_t width = k.width;
  RoundLanes8 lanes(k);
  const StrengthForm form = strength_form(k);
  // Each row loop built for the stamp's strength form (one test a stamp, not one a group).
  auto with_form = [&](auto body) __attribute__((always_inline)) {
    if (form == StrengthForm::kWhole)
      body(std::integral_constant<StrengthForm, StrengthForm::kWhole>{});
    else if (form == StrengthForm::kOpacity)
      body(std::integral_constant<StrengthForm, StrengthForm::kOpacity>{});
    else
      body(std::integral_constant<StrengthForm, StrengthForm::kAny>{});
  };
  const bool cross = !(k.s == 0.0 || k.c == 0.0 || k.inv_a2 == k.inv_b2);
  if (width <= kWholeRowWidth && y1 > y0) {
    const bool unit_gain = k.gain == 1.0f;
    with_form([&](auto f) {
      constexpr StrengthForm kForm = decltype(f)::value;
      if (cross)
        unit_gain ? packed_round_rows<true, true, kForm>(k, lanes, coverage, spans, y0, y1)
                  : packed_round_rows<true, false, kForm>(k, lanes, coverage, spans, y0, y1);
      else
        unit_gain ? packed_round_rows<false, true, kForm>(k, lanes, coverage, spans, y0, y1)
                  : packed_round_rows<false, false, kForm>(k, lanes, coverage, spans, y0, y1);
    });
    return;
  }
  // A wider stamp walks each row over its reach only.
  // Inside, a pixel's weight is the weighted profile at its step (below last_step there).
  // Rows without the term in the offset share each column's p d^2: it is worked out once here
  // for a stamp no wider than the room for it (nearly every one).
  alignas(32) float column_terms[kColumnTermsWidth];
  const bool terms = !cross && width <= kColumnTermsWidth;
  if (terms) column_terms_of(lanes, width, column_terms);
  // Each form of the walk a function of its own with everything it calls worked into it: all of
  // them inlined here outgrew what the compiler inlines, and their groups called the lanes' steps
  // (one call a stamp costs nothing beside its rows).
  auto walk_rows = [&](auto unit_gain, auto clear_whole, auto f, auto crossed, auto with_terms) __attribute__((flatten)) {
    walk_wide_round_rows<decltype(unit_gain)::value, decltype(clear_whole)::value, decltype(f)::value, decltype(crossed)::value,
                         decltype(with_terms)::value, true>(
        k, lanes, coverage, spans, y0, y1,
        [&](uint16_t* row, const RowPlace&, int32_t inside_begin, int32_t inside_end) __attribute__((always_inline)) {
          int32_t x = inside_begin;
          for (; x + 8 <= inside_end; x += 8) RoundLanes8::store(row, x, lanes.inside(x));
          if (x < inside_end) RoundLanes8::store(row, inside_end - 8, lanes.inside(inside_end - 8));
        },
        column_terms);
  };
  auto rows = [&](auto unit_gain, auto clear_whole) __attribute__((always_inline)) {
    with_form([&](auto f) __attribute__((always_inline)) {
      if (cross)
        walk_rows(unit_gain, clear_whole, f, std::true_type{}, std::false_type{});
      else if (terms)
        walk_rows(unit_gain, clear_whole, f, std::false_type{}, std::true_type{});
      else
        walk_rows(unit_gain, clear_whole, f, std::false_type{}, std::false_type{});
    });
  };
  const bool clear_whole = width <= kClearedRowWidth;
  if (k.gain == 1.0f)
    clear_whole ? rows(std::true_type{}, std::true_type{}) : rows(std::true_type{}, std::false_type{});
  else
    clear_whole ? rows(std::false_type{}, std::true_type{}) : rows(std::false_type{}, std::false_type{});
}

uint32_t wide_small_round_rows(const RoundRows& k, int32_t height, uint16_t* weights) {
  const bool cross = !(k.s == 0.0 || k.c == 0.0 || k.inv_a2 == k.inv_b2);
  const bool unit_gain = k.gain == 1.0f;
  auto with_profile = [&](auto f, auto profile) __attribute__((always_inline)) {
    constexpr StrengthForm kForm = decltype(f)::value;
    constexpr ProfileForm kProfile = decltype(profile)::value;
    if (cross)
      return unit_gain ? small_round_rows<true, true, kForm, kProfile>(k, height, weights)
                       : small_round_rows<true, false, kForm, kProfile>(k, height, weights);
    return unit_gain ? small_round_rows<false, true, kForm, kProfile>(k, height, weights)
                     : small_round_rows<false, false, kForm, kProfile>(k, height, weights);
  };
  auto with = [&](auto f) __attribute__((always_inline)) {
    return k.line ? with_profile(f, std::integral_constant<ProfileForm, ProfileForm::kLine>{})
                  : with_profile(f, std::integral_constant<ProfileForm, ProfileForm::kTable>{});
  };
  const StrengthForm form = strength_form(k);
  if (form == StrengthForm::kWhole) return with(std::integral_constant<StrengthForm, StrengthForm::kWhole>{});
  if (form == StrengthForm::kOpacity) return with(std::integral_constant<StrengthForm, StrengthForm::kOpacity>{});
  return with(std::integral_constant<StrengthForm, StrengthForm::kAny>{});
}

// The engine's four-pixel loop on eight pixels: each channel moves by
// m = floor(((w >> 1) (c - d) + 0x3FFF) / 2^15). As floor(x / k) = -ceil(-x / k), that is
// -floor(((w >> 1) (d - c) + 0x4000) / 2^15), which is the rounding multiply of the difference
// taken the other way round, negated (its product is exact: at most 32767 times 255 in size);
// so sixteen channels take one multiply and two subtractions. Channels are worked in 16-bit
// lanes, two pixels a 128-bit half: the low unpacking holds pixels 0, 1 and 4, 5, the high one
// 2, 3 and 6, 7, and each pixel's halved weight is spread over its three colour channels to
// match. The top byte is the pixel's own throughout: its channel takes weight zero, which moves
// nothing (and packs back to the byte it came from).
// (The paint's channels come unpacked, c_lo and c_hi, so that one paint for a whole dab is
// unpacked once.)
__attribute__((always_inline)) static inline __m256i canvas_mix8(__m256i d, __m256i c_lo, __m256i c_hi, __m128i w) {
  const __m256i zero = _mm256_setzero_si256();
  constexpr char kNone = -128;   // a shuffle's zero
  const __m256i spread_lo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, kNone, kNone, 2, 3, 2, 3, 2, 3, kNone, kNone,
                                             8, 9, 8, 9, 8, 9, kNone, kNone, 10, 11, 10, 11, 10, 11, kNone, kNone);
  const __m256i spread_hi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, kNone, kNone, 6, 7, 6, 7, 6, 7, kNone, kNone,
                                             12, 13, 12, 13, 12, 13, kNone, kNone, 14, 15, 14, 15, 14, 15, kNone, kNone);
  const __m256i halved = _mm256_broadcastsi128_si256(_mm_srli_epi16(w, 1));
  auto moved = [&](__m256i d16, __m256i c16, __m256i spread) __attribute__((always_inline)) {
    const __m256i weight = _mm256_shuffle_epi8(halved, spread);
    return _mm256_sub_epi16(d16, _mm256_mulhrs_epi16(weight, _mm256_sub_epi16(d16, c16)));
  };
  const __m256i lo = moved(_mm256_unpacklo_epi8(d, zero), c_lo, spread_lo);
  const __m256i hi = moved(_mm256_unpackhi_epi8(d, zero), c_hi, spread_hi);
  return _mm256_packus_epi16(lo, hi);
}

__attribute__((always_inline)) static inline __m256i canvas_mix8(__m256i d, __m256i c, __m128i w) {
  const __m256i zero = _mm256_setzero_si256();
  return canvas_mix8(d, _mm256_unpacklo_epi8(c, zero), _mm256_unpackhi_epi8(c, zero), w);
}

__attribute__((always_inline)) static inline int32_t canvas_run8(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                                                          uint32_t paint, int32_t n) {
  const __m256i same_paint = _mm256_set1_epi32(static_cast<int32_t>(paint));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
    const __m256i c = colours ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i)) : same_paint;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), canvas_mix8(d, c, w));
  }
  if (i < n) {
    // The last pixels on lanes of their own; the lanes beyond the run have weight 0 and are
    // not stored.
    const __m128i w = tail_weights(weights + i, n - i);
    const __m256i d = tail_pixels(line + i, n - i);
    const __m256i c = colours ? tail_pixels(colours + i, n - i) : same_paint;
    store_first(line + i, canvas_mix8(d, c, w), n - i);
  }
  return n;
}

int32_t wide_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                              uint32_t paint, int32_t n) {
  return canvas_run8(line, weights, colours, paint, n);
}

namespace {

// A block of a dab's rows for either mix (mix(d, c, w) of eight pixels, their paint and 16-bit
// weights; zero weights leave pixels as they were). Where the block is eight pixels wide or more,
// a row's run is taken in whole groups of the block: a run of eight or fewer in one group moved
// back inside the block, its lanes beyond the run given weight zero, and a longer run's last
// group moved back to end with it, worked out from the pixels as they were before the run's
// other groups are stored, so that the pixels it shares with them come out the same. Small
// dabs' rows so take no partial groups; narrower blocks go by the runs.
// (One paint for the whole dab is told apart at compile time, so that what the mix works out of
// the paint alone is worked out once for the block, not again for every group. kPassEmpty: the
// groups inside a run that have no paint are passed by; a mix that costs little beside that test
// works them out instead, leaving their pixels as they were.)
template <bool kOnePaint, bool kPassEmpty = true, typename Mix>
[[gnu::always_inline]] inline void cover_block8(const CoverRows& k, Mix mix) {
  const __m256i same = _mm256_set1_epi32(static_cast<int32_t>(k.paint));
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  uint32_t* line = k.line;
  const uint16_t* weights = k.weights;
  const uint32_t* colours = kOnePaint ? nullptr : k.colours;
  auto group = [&](int32_t at, __m128i w) __attribute__((always_inline)) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + at));
    const __m256i c = kOnePaint ? same : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + at));
    return mix(d, c, w);
  };
  auto weights_at = [&](int32_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + at)); };
  auto store = [&](int32_t at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + at), v); };
  // The block's measures held here: the pixels' stores could alias k's 32-bit fields for all the
  // compiler knows, which made it load them again for every row.
  const int32_t rows = k.rows, width = k.width, span_shift = k.span_shift;
  const RowSpan* const spans = k.spans;
  const size_t line_stride = k.line_stride, weight_stride = k.weight_stride, colour_stride = kOnePaint ? 0 : k.colour_stride;
  int32_t y = 0;
  if (!spans && width > 8 && width <= 12) {
    // A small dab's block, rows of nine to twelve pixels across: two rows go together, each
    // row's first eight pixels a group of its own and the last four of both rows one more group
    // (its low half the upper row's, its high half the lower's), three groups for two rows where
    // each row alone takes two. The last four overlap the first eight; all three groups are
    // worked out from the pixels as they were, so the pixels two of them share come out the
    // same from both.
    const int32_t back = width - 4;
    auto halves = [](const uint32_t* upper, const uint32_t* lower) __attribute__((always_inline)) {
      return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper))),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower)), 1);
    };
    for (; y + 2 <= rows; y += 2, line += 2 * line_stride, weights += 2 * weight_stride, colours += 2 * colour_stride) {
      uint32_t* const lower_line = line + line_stride;
      const uint16_t* const lower_weights = weights + weight_stride;
      const __m128i upper_w = weights_at(0), lower_w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower_weights));
      const __m128i ends_w = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + back)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower_weights + back)));
      // (The rows beyond a small dab's reach are common at its top and bottom.)
      const __m128i all = _mm_or_si128(_mm_or_si128(upper_w, lower_w), ends_w);
      if (_mm_testz_si128(all, all)) continue;
      const __m256i upper = group(0, upper_w);
      const __m256i lower = mix(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower_line)),
                                kOnePaint ? same : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + colour_stride)),
                                lower_w);
      const __m256i ends = mix(halves(line + back, lower_line + back),
                               kOnePaint ? same : halves(colours + back, colours + colour_stride + back), ends_w);
      store(0, upper);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(lower_line), lower);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + back), _mm256_castsi256_si128(ends));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lower_line + back), _mm256_extracti128_si256(ends, 1));
    }
    if (y < rows) {
      // An odd last row the same way, its last four on the low half of their group.
      const __m128i first_w = weights_at(0);
      const __m128i end_w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + back));
      const __m256i first = group(0, first_w);
      const __m256i ends = mix(_mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + back))),
                               kOnePaint ? same : _mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + back))),
                               end_w);
      store(0, first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + back), _mm256_castsi256_si128(ends));
    }
    return;
  }
  for (; y < rows; ++y, line += line_stride, weights += weight_stride, colours += colour_stride) {
    int32_t a = 0, e = width;
    if (spans) {
      a = std::max(0, spans[y].begin + span_shift);
      e = std::min(width, spans[y].end + span_shift);
      if (e <= a) continue;
    }
    if (e - a <= 8) {
      const int32_t at = std::min(a, width - 8);
      const __m128i inside = _mm_andnot_si128(_mm_cmplt_epi16(lane, _mm_set1_epi16(static_cast<int16_t>(a - at))),
                                              _mm_cmplt_epi16(lane, _mm_set1_epi16(static_cast<int16_t>(e - at))));
      const __m128i w = _mm_and_si128(weights_at(at), inside);
      if (!_mm_testz_si128(w, w)) store(at, group(at, w));
      continue;
    }
    const int32_t last_at = e - 8;
    const __m128i last_w = weights_at(last_at);
    const bool last_paints = !_mm_testz_si128(last_w, last_w);
    const __m256i last = last_paints ? group(last_at, last_w) : _mm256_setzero_si256();
    for (int32_t x = a; x < last_at; x += 8) {
      const __m128i w = weights_at(x);
      // A group without paint is passed by (common at a dab's edges and under the grain).
      if (!kPassEmpty || !_mm_testz_si128(w, w)) store(x, group(x, w));
    }
    if (last_paints) store(last_at, last);
  }
}

template <typename Mix, typename Run>
[[gnu::always_inline]] inline void cover_rows8(const CoverRows& k, Mix mix, Run run) {
  if (k.width < 8)
    each_cover_row(k, run);
  else if (k.colours)
    cover_block8<false>(k, mix);
  else
    cover_block8<true>(k, mix);
}

}  // namespace

void wide_cover_canvas_rows(const CoverRows& rows) {
  if (rows.width >= 8 && !rows.colours) {
    // One paint: both unpackings of a colour in every lane are its channels widened.
    const __m256i paint = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(rows.paint)), _mm256_setzero_si256());
    cover_block8<true>(rows, [paint](__m256i d, __m256i, __m128i w)
                                 __attribute__((always_inline)) { return canvas_mix8(d, paint, paint, w); });
    return;
  }
  cover_rows8(rows, [](__m256i d, __m256i c, __m128i w) __attribute__((always_inline)) { return canvas_mix8(d, c, w); },
              [](uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) { canvas_run8(l, w, c, p, n); });
}

void wide_cover_layer_rows(const CoverRows& rows) {
  if (rows.width >= 8 && !rows.colours) {
    const __m256i paint = _mm256_set1_epi32(static_cast<int32_t>(rows.paint));
    const __m256i opaque_paint = _mm256_or_si256(paint, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    // (Nearly every group of a stroke over itself or over clear pixels takes the short way, which
    // costs little more than asking whether the group has paint.)
    cover_block8<true, false>(rows, [paint, opaque_paint](__m256i d, __m256i, __m128i w) __attribute__((always_inline)) {
      return cover_layer8(d, paint, opaque_paint, _mm256_cvtepu16_epi32(w));
    });
    return;
  }
  cover_rows8(
      rows, [](__m256i d, __m256i c, __m128i w) __attribute__((always_inline)) { return cover_layer8(d, c, _mm256_cvtepu16_epi32(w)); },
      [](uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) { layer_run8(l, w, c, p, n); });
}

}  // namespace dabworks

#else

namespace dabworks {

bool wide_rows_built() { return false; }
int32_t wide_cover_canvas_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
int32_t wide_cover_layer_run(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t) { return 0; }
void wide_cover_canvas_rows(const CoverRows&) {}
void wide_cover_layer_rows(const CoverRows&) {}
void wide_round_rows(const RoundRows&, uint16_t*, RowSpan*, int32_t, int32_t) {}
uint32_t wide_small_round_rows(const RoundRows&, int32_t, uint16_t*) { return 0; }
RowSpan wide_bitmap_row(const BitmapRow&, uint16_t*, int32_t) { return RowSpan{}; }

}  // namespace dabworks

#endif
