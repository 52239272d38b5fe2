#include "methods/cover_rows.h"

#include <emmintrin.h>

#include "methods/cover_lanes.h"
#include "dabs/round_rows.h"
#include "methods/pixel_kernels.h"
#include "run_forms.h"
#include "wide_rows.h"

namespace dabworks {

namespace {

using kernels::kTop;

const bool g_wide = wide_rows_usable();
const bool g_sixteen = g_wide && sixteen_lane_rows_built() && run_form_usable(RunForm::kWide16);

struct NarrowLanes {
  struct D {
    __m128d lo, hi;
  };
  static D from(__m128i v) { return {_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0x0E))}; }
  static __m128i to(D x) { return _mm_unpacklo_epi64(_mm_cvttpd_epi32(x.lo), _mm_cvttpd_epi32(x.hi)); }
  static D set(double v) { return {_mm_set1_pd(v), _mm_set1_pd(v)}; }
  static D add(D a, D b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
  static D sub(D a, D b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
  static D mul(D a, D b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
  static D reciprocal(D s) {
    const __m128 r = _mm_rcp_ps(_mm_movelh_ps(_mm_cvtpd_ps(s.lo), _mm_cvtpd_ps(s.hi)));
    D x{_mm_cvtps_pd(r), _mm_cvtps_pd(_mm_movehl_ps(r, r))};
    const D two = set(2.0);
    x = mul(x, sub(two, mul(s, x)));
    return mul(x, sub(two, mul(s, x)));
  }
};

// The canvas mix, four pixels at a time, keeping each pixel's top byte. SSE2's multiply-add
// forms (w >> 1) * (c - d) + 0x3FFF exactly in 32 bits, so every pixel comes out as mix gives
// it; a zero weight leaves the pixel as it was, so the zero weights around a dab go through the
// same arithmetic (cheaper than a branch that a dab's edge makes unpredictable).
int32_t narrow_cover_canvas(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                            int32_t i, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i bias = _mm_set1_epi16(0x3FFF);
  const __m128i top = _mm_set1_epi32(static_cast<int32_t>(kTop));
  const __m128i same_paint = _mm_set1_epi32(static_cast<int32_t>(paint));
  for (; i + 4 <= n; i += 4) {
    const __m128i wt = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i c = colours ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i)) : same_paint;
    const __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
    const __m128i diff_lo = _mm_sub_epi16(_mm_unpacklo_epi8(c, zero), d_lo);
    const __m128i diff_hi = _mm_sub_epi16(_mm_unpackhi_epi8(c, zero), d_hi);
    const __m128i pairs = _mm_unpacklo_epi16(_mm_srli_epi16(wt, 1), bias);  // (w >> 1, 0x3FFF) a pixel
    auto step = [&](__m128i diff, bool high, __m128i w) {
      const __m128i terms = high ? _mm_unpackhi_epi16(diff, ones) : _mm_unpacklo_epi16(diff, ones);
      return _mm_srai_epi32(_mm_madd_epi16(terms, w), 15);
    };
    const __m128i m0 = step(diff_lo, false, _mm_shuffle_epi32(pairs, 0x00));
    const __m128i m1 = step(diff_lo, true, _mm_shuffle_epi32(pairs, 0x55));
    const __m128i m2 = step(diff_hi, false, _mm_shuffle_epi32(pairs, 0xAA));
    const __m128i m3 = step(diff_hi, true, _mm_shuffle_epi32(pairs, 0xFF));
    const __m128i lo = _mm_add_epi16(d_lo, _mm_packs_epi32(m0, m1));
    const __m128i hi = _mm_add_epi16(d_hi, _mm_packs_epi32(m2, m3));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(top, mixed), _mm_and_si128(top, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), out);
  }
  return i;
}

// The last pixels of a run, fewer than a group, through a group of copies (the rest of it of
// weight 0, which leaves a pixel as it was), so that they take the lanes too.
// (The copies read and write each pixel of the run only, by index clamped to the run.)
template <int32_t kGroup, typename Lanes>
void tail_group(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n, Lanes lanes) {
  uint32_t pixels[kGroup], paints[kGroup];
  uint16_t shares[kGroup];
  for (int32_t i = 0; i < kGroup; ++i) {
    const int32_t at = i < n ? i : n - 1;
    pixels[i] = line[at];
    shares[i] = i < n ? weights[at] : 0;
    paints[i] = colours ? colours[at] : paint;
  }
  lanes(pixels, shares, colours ? paints : nullptr, paint, kGroup);
  for (int32_t i = kGroup - 1; i >= 0; --i) line[i < n ? i : n - 1] = pixels[i < n ? i : n - 1];
}

// A small dab's canvas rows are a group or a few of eight pixels each: the eight-lane form takes
// the whole block in one call about as fast as the sixteen lanes' small block form, which pays
// for its lanes' masks what the canvas mix saves. (The layer cover's mix costs more, and there
// the sixteen lanes' block form wins.) Rows of nine to sixteen pixels without spans, nearly every
// small dab's, take a group of sixteen lanes each without masks on both, for less than either.
constexpr int32_t kEightLaneBlockWidth = 24;

bool eight_lane_block(const CoverRows& rows) { return rows.width <= kEightLaneBlockWidth; }

}  // namespace

void cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n) {
  if (g_sixteen)
    sixteen_lane_cover_canvas_run(line, weights, colours, paint, n);
  else if (g_wide)
    wide_cover_canvas_run(line, weights, colours, paint, n);
  else
    narrow_cover_canvas_run(line, weights, colours, paint, n);
}

void cover_canvas_rows(const CoverRows& rows) {
  if (g_sixteen && whole_rows(rows))
    sixteen_lane_cover_canvas_whole_rows(rows);
  else if (g_sixteen && row_groups(rows))
    sixteen_lane_cover_canvas_row_groups(rows);
  else if (g_sixteen && !eight_lane_block(rows))
    sixteen_lane_cover_canvas_rows(rows);
  else if (g_wide)
    wide_cover_canvas_rows(rows);
  else
    each_cover_row(rows, narrow_cover_canvas_run);
}

void cover_layer_rows(const CoverRows& rows) {
  if (g_sixteen && row_groups(rows))
    sixteen_lane_cover_layer_row_groups(rows);
  else if (g_sixteen)
    sixteen_lane_cover_layer_rows(rows);
  else if (g_wide)
    wide_cover_layer_rows(rows);
  else
    each_cover_row(rows, narrow_cover_layer_run);
}

void narrow_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                             int32_t n) {
  const int32_t i = narrow_cover_canvas(line, weights, colours, paint, 0, n);
  if (i < n)
    tail_group<4>(line + i, weights + i, colours ? colours + i : nullptr, paint, n - i,
                  [](uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t k) { narrow_cover_canvas(l, w, c, p, 0, k); });
}

void narrow_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                            int32_t n) {
  const int32_t i = cover_layer_lanes<NarrowLanes>(line, weights, colours, paint, n);
  if (i < n) tail_group<4>(line + i, weights + i, colours ? colours + i : nullptr, paint, n - i, cover_layer_lanes<NarrowLanes>);
}

void cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n) {
  if (g_sixteen)
    sixteen_lane_cover_layer_run(line, weights, colours, paint, n);
  else if (g_wide)
    wide_cover_layer_run(line, weights, colours, paint, n);
  else
    narrow_cover_layer_run(line, weights, colours, paint, n);
}

}  // namespace dabworks
