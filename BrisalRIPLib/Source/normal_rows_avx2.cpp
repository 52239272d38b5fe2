// The normal method's lane form on 256-bit registers. This file alone is compiled for
// processors with AVX2; it is called only once the running processor has reported them.
#include "normal_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

// Eight pixels a register.
struct Avx2Lanes {
  using Reg = __m256i;
  using Mask = __m256i;
  static constexpr int32_t kPixels = 8;
  static Reg zero() { return _mm256_setzero_si256(); }
  // d + ((h * (s - d) + 0x3FFF) >> 15) in each 16-bit lane, formed as d - ((h * (d - s) + 0x4000) >> 15):
  // floor((p + 0x3FFF) / 2^15) = -floor((0x4000 - p) / 2^15) for every integer p, and the second is
  // what the rounding multiply gives, so no correction for the rounding tie is needed (h is at most
  // 0x7FFF and the channels differ by at most 255, so nothing overflows).
  static Reg toward(Reg d, Reg s, Reg h) { return _mm256_sub_epi16(d, _mm256_mulhrs_epi16(h, _mm256_sub_epi16(d, s))); }
  static Reg set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int32_t>(v)); }
  static Reg set16(uint16_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
  static Reg load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static Reg srl32(Reg v, int n) { return _mm256_srli_epi32(v, n); }
  static Reg srl16(Reg v, int n) { return _mm256_srli_epi16(v, n); }
  static Reg sll32(Reg v, int n) { return _mm256_slli_epi32(v, n); }
  static Reg sll16(Reg v, int n) { return _mm256_slli_epi16(v, n); }
  static Reg bit_and(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg bit_andnot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
  static Reg bit_or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  static Reg bit_xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
  static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
  static Reg mulhi16u(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
  static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
  static Mask eq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
  static Mask mask_or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Reg select(Mask m, Reg a, Reg b) { return _mm256_or_si256(_mm256_andnot_si256(m, b), _mm256_and_si256(m, a)); }
  static bool all_set(Mask v) { return _mm256_movemask_epi8(v) == -1; }
  static bool any_set(Mask v) { return _mm256_movemask_epi8(v) != 0; }
};

}  // namespace

int32_t RIP::wide_normal_rows(int variant, bool full_opacity, uint32_t* dst, const uint32_t* src,
                              int32_t count, uint32_t opacity) {
  return normal_lane_rows_of_variant<Avx2Lanes>(variant, full_opacity, dst, src, count, opacity);
}

bool RIP::wide_normal_rows_built() { return true; }

#else

int32_t RIP::wide_normal_rows(int, bool, uint32_t*, const uint32_t*, int32_t, uint32_t) { return 0; }
bool RIP::wide_normal_rows_built() { return false; }

#endif
