// The cover over a layer's pixels on 128-bit lanes, for processors without the wide ones (those
// have wide_cover_layer_run, in 32-bit integers), over a small set of double-precision
// operations. It matches kernels::cover_layer bit for bit, without its divisions:
//
// per channel the reference forms q = floor((c * ws + d * wd + floor(s / 2)) / s), with
// ws = 255 w, wd = (65535 - w) a and s = ws + wd (a the pixel's opacity). That is
// q = d + floor(X) with X = ((c - d) ws + floor(s / 2)) / s, worked out here as
// (c - d) * t + h with t = ws / s and h = floor(s / 2) / s from one reciprocal of s a pixel
// (the processor's estimate, then two Newton steps in double precision: relative error below
// 2^-44). X is either a whole number or at least 1 / s >= 2^-24 from one, and the computed value
// lies within 2^-36 of X, so adding 2^-30 and truncating gives floor(X) exactly. (The offset of
// 256 keeps the truncated value positive.) The opacity grows as the reference's does, its
// division by 65535 done as (y + 1 + (y >> 16)) >> 16, exact for every y below 2^24 + 2^16.
//
// Two kinds of group need no reciprocal. Over clear pixels (a = 0) the paint is taken whole:
// q = c + floor(floor(ws / 2) / ws) = c, and a pixel that holds the paint's colour already keeps
// it, q = floor((c s + floor(s / 2)) / s) = c (s > 0 wherever w is), so a group of such pixels
// (a stroke over itself) comes out the paint's colour. Over opaque ones (a = 255) s is 255 * 65535 and
// q = floor((v + 32767 + 127 / 255) / 65535) with v = c w + d (65535 - w), which is
// floor((v + 32767) / 65535) as v is whole; the opacity stays 255.
#pragma once

#include <cstdint>
#include <emmintrin.h>

namespace dabworks {
namespace {

// The 32-bit products of two operands that fit 16 bits each (their upper halves zero).
inline __m128i product16(__m128i x, __m128i y) {
  return _mm_or_si128(_mm_mullo_epi16(x, y), _mm_slli_epi32(_mm_mulhi_epu16(x, y), 16));
}

// (y + 1 + (y >> 16)) >> 16 = floor(y / 65535) for y below 2^24 + 2^16.
inline __m128i per_65535(__m128i y) {
  return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(y, _mm_set1_epi32(1)), _mm_srli_epi32(y, 16)), 16);
}

// The grown opacity's top byte (255 - opacity), in place.
inline __m128i grown_top(__m128i a, __m128i w) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i y = _mm_add_epi32(product16(_mm_xor_si128(a, byte), w), _mm_set1_epi32(32767));
  return _mm_slli_epi32(_mm_xor_si128(_mm_add_epi32(a, per_65535(y)), byte), 24);
}

// A zero weight leaves the pixel as it was (the reference is not asked there).
inline __m128i keep_unpainted(__m128i out, __m128i d, __m128i w) {
  const __m128i untouched = _mm_cmpeq_epi32(w, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(untouched, d), _mm_andnot_si128(untouched, out));
}

// Four opaque pixels: the colour mix rounded as the general form rounds it there.
inline __m128i cover_opaque4(__m128i d, __m128i c, __m128i w) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i rest = _mm_xor_si128(w, _mm_set1_epi32(0xFFFF));
  __m128i out = _mm_setzero_si128();
  for (int shift = 16; shift >= 0; shift -= 8) {
    const __m128i ds = _mm_and_si128(_mm_srli_epi32(d, shift), byte);
    const __m128i cs = _mm_and_si128(_mm_srli_epi32(c, shift), byte);
    const __m128i v = _mm_add_epi32(_mm_add_epi32(product16(cs, w), product16(ds, rest)), _mm_set1_epi32(32767));
    out = _mm_or_si128(out, _mm_slli_epi32(per_65535(v), shift));
  }
  return keep_unpainted(out, d, w);
}

// L gives a type D of four doubles and: from(__m128i) (four int32 to doubles), to(D) (truncated
// to four int32), add, mul, set(double), reciprocal(D) (the estimate and two Newton steps).
template <typename L>
inline __m128i cover_layer4(__m128i d, __m128i c, __m128i weights4) {
  using D = typename L::D;
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i w = _mm_unpacklo_epi16(weights4, zero);
  const __m128i top = _mm_srli_epi32(d, 24);
  const __m128i a = _mm_xor_si128(top, byte);
  // Groups that come out the paint's colour, and those all opaque, take the short forms.
  const __m128i colour = _mm_and_si128(c, _mm_set1_epi32(0x00FFFFFF));
  const __m128i same = _mm_cmpeq_epi32(_mm_and_si128(d, _mm_set1_epi32(0x00FFFFFF)), colour);
  const __m128i takes_colour = _mm_or_si128(_mm_or_si128(same, _mm_cmpeq_epi32(top, byte)), _mm_cmpeq_epi32(w, zero));
  if (_mm_movemask_epi8(takes_colour) == 0xFFFF) return keep_unpainted(_mm_or_si128(colour, grown_top(a, w)), d, w);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(top, zero)) == 0xFFFF) return cover_opaque4(d, c, w);
  const __m128i ws = _mm_sub_epi32(_mm_slli_epi32(w, 8), w);
  const __m128i wd = product16(_mm_xor_si128(w, _mm_set1_epi32(0xFFFF)), a);
  const __m128i s = _mm_add_epi32(ws, wd);
  const D inverse = L::reciprocal(L::from(s));
  const D t = L::mul(L::from(ws), inverse);
  const D h = L::add(L::mul(L::from(_mm_srli_epi32(s, 1)), inverse), L::set(256.0 + 0x1p-30));
  const __m128i offset = _mm_set1_epi32(256);
  __m128i out = zero;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const __m128i ds = _mm_and_si128(_mm_srli_epi32(d, shift), byte);
    const __m128i cs = _mm_and_si128(_mm_srli_epi32(c, shift), byte);
    const D x = L::add(L::mul(L::from(_mm_sub_epi32(cs, ds)), t), h);
    const __m128i q = _mm_add_epi32(_mm_sub_epi32(L::to(x), offset), ds);
    out = _mm_or_si128(out, _mm_slli_epi32(q, shift));
  }
  // The opacity grows towards opaque by the weight.
  return keep_unpainted(_mm_or_si128(out, grown_top(a, w)), d, w);
}

// The whole groups of four from the start of the run; returns how many pixels it did.
template <typename L>
int32_t cover_layer_lanes(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n) {
  const __m128i same = _mm_set1_epi32(static_cast<int32_t>(paint));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i));
    // A group without paint is passed by (common at a dab's edges and under the grain).
    if (_mm_cvtsi128_si64(w) == 0) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i c = colours ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i)) : same;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), cover_layer4<L>(d, c, w));
  }
  return i;
}

}  // namespace
}  // namespace dabworks
