// The normal method's lane form on 512-bit registers. This file alone is compiled for processors
// with AVX-512 (its foundation, byte and word instructions); it is called only once the running
// processor has reported them.
#include "normal_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
#include <immintrin.h>

namespace {

// Sixteen pixels a register; comparisons give mask registers, which test and select without
// the byte-mask moves the narrower sets need.
struct Avx512Lanes {
  using Reg = __m512i;
  using U32x16 = uint32_t __attribute__((vector_size(64)));
  using Mask = __mmask16;
  static constexpr int32_t kPixels = 16;
  static Reg zero() { return _mm512_setzero_si512(); }
  // The same rounding multiply as the 256-bit form, so the same reasoning shows it exact.
  static Reg toward(Reg d, Reg s, Reg h) { return _mm512_sub_epi16(d, _mm512_mulhrs_epi16(h, _mm512_sub_epi16(d, s))); }
  static Reg set32(uint32_t v) { return _mm512_set1_epi32(static_cast<int32_t>(v)); }
  static Reg set16(uint16_t v) { return _mm512_set1_epi16(static_cast<int16_t>(v)); }
  static Reg load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static void store(uint32_t* p, Reg v) { _mm512_storeu_si512(p, v); }
  static Reg srl32(Reg v, int n) { return reinterpret_cast<Reg>(reinterpret_cast<U32x16>(v) >> n); }
  static Reg srl16(Reg v, int n) { return _mm512_srli_epi16(v, static_cast<unsigned>(n)); }
  static Reg sll32(Reg v, int n) { return reinterpret_cast<Reg>(reinterpret_cast<U32x16>(v) << n); }
  static Reg sll16(Reg v, int n) { return _mm512_slli_epi16(v, static_cast<unsigned>(n)); }
  // The bitwise operations and 32-bit shifts are written on the vector types themselves: this
  // compiler's intrinsics for them pass an undefined register through a mask and warn about it.
  static Reg bit_and(Reg a, Reg b) { return a & b; }
  static Reg bit_andnot(Reg a, Reg b) { return ~a & b; }
  static Reg bit_or(Reg a, Reg b) { return a | b; }
  static Reg bit_xor(Reg a, Reg b) { return a ^ b; }
  static Reg mullo16(Reg a, Reg b) { return _mm512_mullo_epi16(a, b); }
  static Reg mulhi16u(Reg a, Reg b) { return _mm512_mulhi_epu16(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm512_add_epi16(a, b); }
  static Reg sub16(Reg a, Reg b) { return _mm512_sub_epi16(a, b); }
  static Mask eq32(Reg a, Reg b) { return _mm512_cmpeq_epi32_mask(a, b); }
  static Mask mask_or(Mask a, Mask b) { return static_cast<Mask>(a | b); }
  static Reg select(Mask m, Reg a, Reg b) { return _mm512_mask_blend_epi32(m, b, a); }
  static bool all_set(Mask m) { return m == 0xFFFF; }
  static bool any_set(Mask m) { return m != 0; }
};

}  // namespace

int32_t RIP::widest_normal_rows(int variant, bool full_opacity, uint32_t* dst, const uint32_t* src,
                                int32_t count, uint32_t opacity) {
  return normal_lane_rows_of_variant<Avx512Lanes>(variant, full_opacity, dst, src, count, opacity);
}

bool RIP::widest_normal_rows_built() { return true; }

#else

int32_t RIP::widest_normal_rows(int, bool, uint32_t*, const uint32_t*, int32_t, uint32_t) { return 0; }
bool RIP::widest_normal_rows_built() { return false; }

#endif
