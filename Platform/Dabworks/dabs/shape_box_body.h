// The one body of the shape box's forms (shape_box.h), built by each form's file with its own
// instruction set. Everything here has internal linkage, so that no form's copy of a helper can
// stand in for another's.
#pragma once

#include <cstddef>
#include <cstring>
#include <emmintrin.h>

#include "dabs/shape_box.h"

#ifdef __SSE4_1__
#include <smmintrin.h>
#else
#include "exact_round.h"
#endif

namespace dabworks {
namespace {

// Both are std::floor and std::ceil to the bit, a zero's sign and the values beyond 2^52 included.
inline __m128d floor_pair(__m128d v) {
#ifdef __SSE4_1__
  return _mm_floor_pd(v);
#else
  return floor_exact2(v);
#endif
}
inline __m128d ceil_pair(__m128d v) {
#ifdef __SSE4_1__
  return _mm_ceil_pd(v);
#else
  return ceil_exact2(v);
#endif
}

// The two axes side by side: x low, y high.
inline bool shape_box_of(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out) {
  // Everything is worked out from the centre's pixel, so that the weights depend only on the
  // centre's place within it and the same shape laid again gives the same weights anywhere.
  const __m128d centre = _mm_set_pd(cy, cx), extent = _mm_set_pd(ey, ex);
  const __m128d origin = floor_pair(centre), within = _mm_sub_pd(centre, origin);
  const __m128d start = _mm_add_pd(origin, floor_pair(_mm_sub_pd(within, extent)));
  const __m128d end = _mm_add_pd(origin, ceil_pair(_mm_add_pd(within, extent)));
  // The clip's edges (top, left, bottom, right) as left, top, right, bottom.
  __m128i edges;
  static_assert(sizeof(Rect) == 8);
  std::memcpy(&edges, &clip, sizeof clip);
  edges = _mm_shufflelo_epi16(edges, _MM_SHUFFLE(2, 3, 0, 1));
  edges = _mm_srai_epi32(_mm_unpacklo_epi16(edges, edges), 16);
  const __m128d clip_start = _mm_cvtepi32_pd(edges), clip_end = _mm_cvtepi32_pd(_mm_unpackhi_epi64(edges, edges));
  // max(box, clip) takes the clip's edge wherever the box's is not beyond it, as
  // std::max(clip, box) does (and min alike), so that even a NaN comes out the same.
  const __m128d low = _mm_max_pd(start, clip_start), high = _mm_min_pd(end, clip_end);
  if (_mm_movemask_pd(_mm_cmple_pd(high, low)) != 0) return false;
  _mm_storel_pd(&out.fx, within);
  _mm_storeh_pd(&out.fy, within);
  const __m128d first = _mm_sub_pd(low, origin);
  _mm_storel_pd(&out.lx, first);
  _mm_storeh_pd(&out.ty, first);
  // Inside the clip every edge is a 16-bit value.
  const __m128i ints = _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
  const __m128i words = _mm_shufflelo_epi16(_mm_packs_epi32(ints, ints), _MM_SHUFFLE(2, 3, 0, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&out.rect), words);
  static_assert(offsetof(ShapeBox, height) == offsetof(ShapeBox, width) + sizeof(int32_t));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&out.width), _mm_sub_epi32(_mm_unpackhi_epi64(ints, ints), ints));
  out.uncut = _mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(low, start), _mm_cmpeq_pd(high, end))) == 3;
  return true;
}

}  // namespace
}  // namespace dabworks
