// The normal method's row loop on vector lanes. Each pixel's weight is the one the per-pixel
// procedure works out for its variant; the channels then move towards the source exactly as
// RIP::mix_channel rounds them, with the destination's mask byte kept. The loop is written once
// over a small set of lane operations so that each instruction set only names its intrinsics;
// everything here has internal linkage, because the wider set is compiled with other flags.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RIP {

// The per-pixel procedure that the normal method's lane form of a variant (1 to 10, in the
// numbering below) stands in for, at full or partial opacity: the reference it must match.
FloatCombineProc normal_pixel_proc(int variant, bool full_opacity);

// The lane form on 256-bit registers: the pixels it combined from the start of the row. Only
// for a processor with AVX2, and only where the build has it (wide_normal_rows_built).
int32_t wide_normal_rows(int variant, bool full_opacity, uint32_t* dst, const uint32_t* src,
                         int32_t count, uint32_t opacity);
bool wide_normal_rows_built();

// The same on 512-bit registers, for a processor with AVX-512 and its byte and word
// instructions (widest_normal_rows_built says whether the build has it).
int32_t widest_normal_rows(int variant, bool full_opacity, uint32_t* dst, const uint32_t* src,
                           int32_t count, uint32_t opacity);
bool widest_normal_rows_built();

}  // namespace RIP

namespace {

// Variants by masking settings, as IRIP::float_combine_setup chooses them; V9 is the
// coverage-compositing one and has no lane form.
enum Variant { V1 = 1, V2, V3, V4, V5, V6, V7, V8, V9, V10 };

// Runs the whole blocks of the row; returns how many pixels it combined (the caller does the
// rest one pixel at a time). A lane set's comparisons give its Mask, which is a register of
// whole lanes on the narrower sets and a mask register on the widest.
template <typename L, int V, bool Full>
int32_t normal_lane_rows(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t opacity) {
  using R = typename L::Reg;
  const R zero = L::zero();
  const R c255 = L::set32(255);
  const R c257 = L::set32(257);
  const R all_weight = L::set32(0xFFFF);
  const R opacity32 = L::set32(opacity);
  const R mask_byte = L::set32(0xFF000000u);
  const R low_bytes = L::set32(0x00FF00FFu);
  // Each pixel's weight for its variant.
  auto weight = [&](R s, R d) {
    const R ms = L::srl32(s, 24);
    const R md = L::srl32(d, 24);
    const R ims = L::bit_xor(ms, c255);
    const R imd = L::bit_xor(md, c255);
    // The weights below all fit 16 bits, so a 16-bit product in 32-bit lanes whose upper halves
    // are zero is the full product.
    R p;
    if constexpr (V == V1) p = L::mullo16(imd, c257);
    if constexpr (V == V2) p = L::mullo16(md, c257);
    if constexpr (V == V3) p = all_weight;
    if constexpr (V == V4) p = L::mullo16(ms, imd);
    if constexpr (V == V5) p = L::mullo16(ms, md);
    if constexpr (V == V6) p = L::mullo16(ms, c257);
    if constexpr (V == V7) p = L::mullo16(ims, imd);
    if constexpr (V == V8) p = L::mullo16(ims, md);
    if constexpr (V == V10) p = L::mullo16(ims, c257);
    R w;
    if constexpr (Full) {
      w = p;
    } else if constexpr (V == V3) {
      w = opacity32;
    } else {
      w = L::mulhi16u(p, opacity32);
      if constexpr (V == V10) {
        w = L::select(L::eq32(ms, zero), opacity32, w);
      }
    }
    return w;
  };
  // The channels moved towards the source by the weight. They are split by masks and shifts
  // rather than unpacked, which keeps the loop off the one port that shuffles: blue and red in
  // the 16-bit halves of each pixel's lane, then green and the mask byte. h goes to blue, red and
  // green, 0 to the mask byte, which so stays as it was; every mixed channel stays within 0 to
  // 255, so the halves join without packing.
  auto blend = [&](R s, R d, R w) {
    const R h = L::srl32(w, 1);
    auto mix = [&](R d16, R s16, R h16) { return L::toward(d16, s16, h16); };
    const R out_even = mix(L::bit_and(d, low_bytes), L::bit_and(s, low_bytes), L::bit_or(h, L::sll32(h, 16)));
    const R out_odd = mix(L::srl16(d, 8), L::srl16(s, 8), h);
    return L::bit_or(out_even, L::sll16(out_odd, 8));
  };
  // A block the weight leaves alone (a transparent source in the flat variants) is not written,
  // and one of whole weight takes the source as it is; none and whole mark those lanes.
  using M = typename L::Mask;
  auto finish_block = [&](uint32_t* at, R s, R d, R w, M none, M whole) {
    if (L::all_set(none)) return;
    if (L::all_set(whole)) {
      L::store(at, L::bit_or(L::bit_andnot(mask_byte, s), L::bit_and(mask_byte, d)));
      return;
    }
    L::store(at, blend(s, d, w));
  };
  int32_t i = 0;
  // Two blocks at a time, with one test for the usual case of neither end of the weight.
  for (; i + 2 * L::kPixels <= count; i += 2 * L::kPixels) {
    const R s0 = L::load(src + i), s1 = L::load(src + i + L::kPixels);
    const R d0 = L::load(dst + i), d1 = L::load(dst + i + L::kPixels);
    const R w0 = weight(s0, d0), w1 = weight(s1, d1);
    const M none0 = L::eq32(w0, zero), whole0 = L::eq32(w0, all_weight);
    const M none1 = L::eq32(w1, zero), whole1 = L::eq32(w1, all_weight);
    if (L::any_set(L::mask_or(L::mask_or(none0, whole0), L::mask_or(none1, whole1)))) {
      finish_block(dst + i, s0, d0, w0, none0, whole0);
      finish_block(dst + i + L::kPixels, s1, d1, w1, none1, whole1);
      continue;
    }
    L::store(dst + i, blend(s0, d0, w0));
    L::store(dst + i + L::kPixels, blend(s1, d1, w1));
  }
  for (; i + L::kPixels <= count; i += L::kPixels) {
    const R s = L::load(src + i);
    const R d = L::load(dst + i);
    const R w = weight(s, d);
    finish_block(dst + i, s, d, w, L::eq32(w, zero), L::eq32(w, all_weight));
  }
  return i;
}

// The lane form of a variant by its number; 0 pixels for one it does not have.
template <typename L>
int32_t normal_lane_rows_of_variant(int variant, bool full, uint32_t* dst, const uint32_t* src, int32_t count,
                                    uint32_t opacity) {
  auto rows = [&](auto v) {
    constexpr int kV = decltype(v)::value;
    return full ? normal_lane_rows<L, kV, true>(dst, src, count, opacity)
                : normal_lane_rows<L, kV, false>(dst, src, count, opacity);
  };
  switch (variant) {
    case V1: return rows(std::integral_constant<int, V1>{});
    case V2: return rows(std::integral_constant<int, V2>{});
    case V3: return rows(std::integral_constant<int, V3>{});
    case V4: return rows(std::integral_constant<int, V4>{});
    case V5: return rows(std::integral_constant<int, V5>{});
    case V6: return rows(std::integral_constant<int, V6>{});
    case V7: return rows(std::integral_constant<int, V7>{});
    case V8: return rows(std::integral_constant<int, V8>{});
    case V10: return rows(std::integral_constant<int, V10>{});
    default: return 0;
  }
}

#if defined(__SSE2__)
// Four pixels a register; every x86-64 processor has these.
struct Sse2Lanes {
  using Reg = __m128i;
  using Mask = __m128i;
  static constexpr int32_t kPixels = 4;
  static Reg zero() { return _mm_setzero_si128(); }
  // (h * x + 0x3FFF) >> 15 in each 16-bit lane: with the mullo / mulhi split of h * x it is
  // 2 * hi + (lo + 0x3FFF) >> 15, and the unsigned average with 0x3FFE forms (lo + 0x3FFF) >> 1
  // without overflowing 16 bits.
  static Reg scale15(Reg h, Reg x) {
    const Reg lo = _mm_mullo_epi16(h, x);
    const Reg hi = _mm_mulhi_epi16(h, x);
    const Reg carry = _mm_srli_epi16(_mm_avg_epu16(lo, set16(0x3FFE)), 14);
    return _mm_add_epi16(_mm_add_epi16(hi, hi), carry);
  }
  // d + scale15(h, s - d): each channel moved from d towards s by the weight h.
  static Reg toward(Reg d, Reg s, Reg h) { return _mm_add_epi16(d, scale15(h, _mm_sub_epi16(s, d))); }
  static Reg set32(uint32_t v) { return _mm_set1_epi32(static_cast<int32_t>(v)); }
  static Reg set16(uint16_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
  static Reg load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Reg srl32(Reg v, int n) { return _mm_srli_epi32(v, n); }
  static Reg srl16(Reg v, int n) { return _mm_srli_epi16(v, n); }
  static Reg sll32(Reg v, int n) { return _mm_slli_epi32(v, n); }
  static Reg sll16(Reg v, int n) { return _mm_slli_epi16(v, n); }
  static Reg bit_and(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg bit_andnot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
  static Reg bit_or(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg bit_xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
  static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
  static Reg mulhi16u(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
  static Mask eq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
  static Mask mask_or(Mask a, Mask b) { return _mm_or_si128(a, b); }
  static Reg select(Mask m, Reg a, Reg b) { return _mm_or_si128(_mm_andnot_si128(m, b), _mm_and_si128(m, a)); }
  static bool all_set(Mask v) { return _mm_movemask_epi8(v) == 0xFFFF; }
  static bool any_set(Mask v) { return _mm_movemask_epi8(v) != 0; }
};
#endif

}  // namespace
