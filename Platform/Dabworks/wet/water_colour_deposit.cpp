#include "wet/water_colour_deposit.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "color_converter.h"

namespace dabworks {

namespace {

constexpr uint32_t kDensest = 1023;
constexpr int16_t kGrainWetSubtractive = 22;
constexpr int16_t kWetRemoveDensity = 23;
constexpr int16_t kWetDiffuseSubtractive = 24;

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

}  // namespace

WaterColourAction water_colour_action(int16_t pen_type) {
  switch (pen_type) {
    case kWetRemoveDensity: return WaterColourAction::kLift;
    case kWetDiffuseSubtractive: return WaterColourAction::kLayRunning;
    case kGrainWetSubtractive:
    default: return WaterColourAction::kLay;
  }
}

WaterColourLoad water_colour_load(int16_t pen_type, float wetness, uint32_t colour) {
  ColorConverter::Initialize();
  WaterColourLoad load;
  load.action = water_colour_action(pen_type);
  const float w = std::isfinite(wetness) ? std::max(wetness, 0.0f) : 0.0f;
  load.water = load.action == WaterColourAction::kLayRunning ? w / 2.0f : w / 4.0f;
  for (int i = 0; i < 3; ++i)
    load.absorption[i] = static_cast<uint16_t>(
        std::clamp<int32_t>(ColorConverter::m_atab[(colour >> (16 - 8 * i)) & 0xFF], 0, kDensest));
  return load;
}

void deposit_water_colour(const WaterColourLoad& load, uint32_t w, uint32_t& water, uint32_t& suspended,
                          uint32_t& deposited) {
  if (w == 0) return;
  float wet;
  std::memcpy(&wet, &water, sizeof wet);
  if (!(wet >= 0.0f)) wet = 0.0f;
  if (load.water > wet) wet += static_cast<float>(w) * (1.0f / 65535.0f) * (load.water - wet);
  std::memcpy(&water, &wet, sizeof wet);
  // A share of w / 65535, rounded.
  const auto share = [w](uint32_t v) { return (w * v + 32767u) / 65535u; };
  if (load.action == WaterColourAction::kLift) {
    uint32_t s = 0, d = 0;
    for (int shift = 20; shift >= 0; shift -= 10) {
      const uint32_t sc = channel(suspended, shift), dc = channel(deposited, shift);
      s |= (sc - share(sc)) << shift;
      d |= (dc - share(dc)) << shift;
    }
    suspended = s;
    deposited = d;
    return;
  }
  uint32_t s = 0;
  for (int i = 0; i < 3; ++i) {
    const int shift = 20 - 10 * i;
    const uint32_t sc = channel(suspended, shift), target = load.absorption[i];
    s |= (target > sc ? sc + share(target - sc) : sc) << shift;
  }
  suspended = s;
}

namespace {

void deposit_run_plain(const WaterColourLoad& load, const uint16_t* weights, uint32_t* water, uint32_t* suspended,
                       uint32_t* deposited, int32_t n) {
  for (int32_t i = 0; i < n; ++i) deposit_water_colour(load, weights[i], water[i], suspended[i], deposited[i]);
}

// A pixel's pigment as 16-bit lanes: its blue and green channels side by side in one word, its
// red alone in the low half of another (the high half zero), so that the channels' shares go
// sixteen lanes to a register.
struct Channels16 {
  __m256i blue_green, red;
};

__attribute__((target("avx2"), always_inline)) inline Channels16 channels16(__m256i pigment) {
  const __m256i ten_bits = _mm256_set1_epi32(0x3FF);
  return {_mm256_or_si256(_mm256_and_si256(pigment, ten_bits), _mm256_and_si256(_mm256_slli_epi32(pigment, 6), _mm256_set1_epi32(0x3FF0000))),
          _mm256_and_si256(_mm256_srli_epi32(pigment, 20), ten_bits)};
}

__attribute__((target("avx2"), always_inline)) inline __m256i packed(Channels16 c) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(c.blue_green, _mm256_set1_epi32(0x3FF)),
                                         _mm256_and_si256(_mm256_srli_epi32(c.blue_green, 6), _mm256_set1_epi32(0xFFC00))),
                         _mm256_slli_epi32(c.red, 20));
}

// A share of w / 65535 of v, rounded, (w v + 32767) / 65535, in 16-bit lanes for v up to 1023.
// With w v = 65536 H + L, that is H + (H + L + 32767) / 65535, whose second term (below two) is
// one just where L >= 32768 - H.
__attribute__((target("avx2"), always_inline)) inline __m256i share_of(__m256i w, __m256i v) {
  const __m256i high = _mm256_mulhi_epu16(w, v), low = _mm256_mullo_epi16(w, v);
  const __m256i least = _mm256_sub_epi16(_mm256_set1_epi16(static_cast<int16_t>(0x8000)), high);
  return _mm256_sub_epi16(high, _mm256_cmpeq_epi16(_mm256_max_epu16(low, least), low));
}

// One group of eight: the new water, suspended and deposited pigment of its lanes from their
// weights and what they held (the lanes of weight 0 come out as anything; the callers keep theirs).
template <bool kLift>
__attribute__((target("avx2"), always_inline)) inline void deposit_group8(const WaterColourLoad& load, __m256i w, __m256 wet,
                                                                         __m256i s, __m256i d, __m256& new_wet, __m256i& new_s,
                                                                         __m256i& new_d) {
  const __m256 zero = _mm256_setzero_ps(), scale = _mm256_set1_ps(1.0f / 65535.0f), goal = _mm256_set1_ps(load.water);
  // The water: a negative or unreadable amount counts as none; it rises towards the load.
  wet = _mm256_and_ps(wet, _mm256_cmp_ps(wet, zero, _CMP_GE_OQ));
  const __m256 risen = _mm256_add_ps(wet, _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(w), scale), _mm256_sub_ps(goal, wet)));
  new_wet = _mm256_blendv_ps(wet, risen, _mm256_cmp_ps(goal, wet, _CMP_GT_OQ));
  // The weight in both halves of each word, for the 16-bit lanes.
  const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  Channels16 sc = channels16(s);
  if constexpr (kLift) {
    Channels16 dc = channels16(d);
    sc.blue_green = _mm256_sub_epi16(sc.blue_green, share_of(w16, sc.blue_green));
    sc.red = _mm256_sub_epi16(sc.red, share_of(w16, sc.red));
    dc.blue_green = _mm256_sub_epi16(dc.blue_green, share_of(w16, dc.blue_green));
    dc.red = _mm256_sub_epi16(dc.red, share_of(w16, dc.red));
    new_s = packed(sc);
    new_d = packed(dc);
    return;
  }
  // Pigment at or above the target gains a share of nothing, which rounds to nothing. (The
  // red's empty high halves have a target of nothing and gain nothing either.)
  const __m256i target_blue_green = _mm256_set1_epi32(static_cast<int32_t>(load.absorption[2] | uint32_t{load.absorption[1]} << 16));
  const __m256i target_red = _mm256_set1_epi32(load.absorption[0]);
  sc.blue_green = _mm256_add_epi16(sc.blue_green, share_of(w16, _mm256_subs_epu16(target_blue_green, sc.blue_green)));
  sc.red = _mm256_add_epi16(sc.red, share_of(w16, _mm256_subs_epu16(target_red, sc.red)));
  new_s = packed(sc);
  new_d = d;
}

// A group of eight worked out and not yet stored: the lanes of weight 0 as they were read.
struct Group8 {
  __m256i water, suspended, deposited;
  bool any;   // some lane weighs something
};

template <bool lift>
__attribute__((target("avx2"), always_inline)) inline Group8 work_out_group8(const WaterColourLoad& load,
                                                                            const uint16_t* weights, const uint32_t* water,
                                                                            const uint32_t* suspended,
                                                                            const uint32_t* deposited) {
  Group8 g;
  const __m256i w = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
  const __m256i idle = _mm256_cmpeq_epi32(w, _mm256_setzero_si256());
  g.any = _mm256_movemask_epi8(idle) != -1;
  if (!g.any) return g;
  const __m256i wet_bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(water));
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(suspended));
  const __m256i d = lift ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(deposited)) : _mm256_setzero_si256();
  __m256 new_wet;
  __m256i new_s, new_d;
  deposit_group8<lift>(load, w, _mm256_castsi256_ps(wet_bits), s, d, new_wet, new_s, new_d);
  g.water = _mm256_blendv_epi8(_mm256_castps_si256(new_wet), wet_bits, idle);
  g.suspended = _mm256_blendv_epi8(new_s, s, idle);
  g.deposited = _mm256_blendv_epi8(new_d, d, idle);
  return g;
}

__attribute__((target("avx2"), always_inline)) inline void put_group8(const Group8& g, bool lift, uint32_t* water,
                                                                     uint32_t* suspended, uint32_t* deposited) {
  if (!g.any) return;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(water), g.water);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(suspended), g.suspended);
  if (lift) _mm256_storeu_si256(reinterpret_cast<__m256i*>(deposited), g.deposited);
}

// Eight at a time, through plain loads and stores only: masked stores cost some processors a
// dozen times a plain one, and a tail gathered through memory (narrow stores read back as one
// wide load) holds the group up until the stores are done. A run that does not divide into
// eights ends with the group of its last eight pixels, worked out from what they held before the
// run and stored after the group before it: the lanes both did come out the same. A run shorter
// than a group goes pixel by pixel.
template <bool lift>
__attribute__((target("avx2"))) void deposit_run_wide_as(const WaterColourLoad& load, const uint16_t* weights,
                                                         uint32_t* water, uint32_t* suspended, uint32_t* deposited,
                                                         int32_t n) {
  // The load held here, where no store into the planes can be taken to change it: its
  // constants stay in registers rather than being read again for every group.
  const WaterColourLoad held = load;
  const int32_t last = n - 8;
  const bool ragged = n % 8 != 0;
  Group8 last_group{};
  if (ragged) last_group = work_out_group8<lift>(held, weights + last, water + last, suspended + last, deposited + last);
  for (int32_t i = 0; i + 8 <= n; i += 8)
    put_group8(work_out_group8<lift>(held, weights + i, water + i, suspended + i, deposited + i), lift, water + i,
               suspended + i, deposited + i);
  if (ragged) put_group8(last_group, lift, water + last, suspended + last, deposited + last);
}

__attribute__((target("avx2"))) void deposit_run_wide(const WaterColourLoad& load, const uint16_t* weights,
                                                      uint32_t* water, uint32_t* suspended, uint32_t* deposited,
                                                      int32_t n) {
  if (n < 8)
    deposit_run_plain(load, weights, water, suspended, deposited, n);
  else if (load.action == WaterColourAction::kLift)
    deposit_run_wide_as<true>(load, weights, water, suspended, deposited, n);
  else
    deposit_run_wide_as<false>(load, weights, water, suspended, deposited, n);
}

// Every lane; the zeroing forms of the shifts and conversions keep the compiler from reading an
// undefined register for the lanes they would leave alone.
constexpr __mmask16 kAll = 0xFFFF;

__attribute__((target("avx512f"))) inline __m512i share_of16(__m512i w, __m512i v) {
  const __m512i x = _mm512_add_epi32(_mm512_mullo_epi32(w, v), _mm512_set1_epi32(32767));
  return _mm512_maskz_srli_epi32(kAll, _mm512_add_epi32(_mm512_add_epi32(x, _mm512_maskz_srli_epi32(kAll, x, 16)), _mm512_set1_epi32(1)), 16);
}

// Sixteen at a time, the last pixels through the lane mask. The water's product is kept rounded
// on its own before it is added (the other forms have no fused multiply-add).
__attribute__((target("avx512f,avx512bw,avx512vl"))) void deposit_run_wide16(const WaterColourLoad& load,
                                                                           const uint16_t* weights, uint32_t* water,
                                                                           uint32_t* suspended, uint32_t* deposited,
                                                                           int32_t n) {
  const __m512 zero = _mm512_setzero_ps(), scale = _mm512_set1_ps(1.0f / 65535.0f), goal = _mm512_set1_ps(load.water);
  const __m512i ten_bits = _mm512_set1_epi32(0x3FF);
  const bool lift = load.action == WaterColourAction::kLift;
  for (int32_t i = 0; i < n; i += 16) {
    const int32_t left = n - i;
    const auto inside = static_cast<__mmask16>(left >= 16 ? 0xFFFFu : (1u << left) - 1u);
    const __m512i w = _mm512_maskz_cvtepu16_epi32(inside, _mm256_maskz_loadu_epi16(inside, weights + i));
    const __mmask16 active = _mm512_test_epi32_mask(w, w);
    if (!active) continue;
    // The water: a negative or unreadable amount counts as none; it rises towards the load.
    __m512 wet = _mm512_maskz_loadu_ps(inside, water + i);
    wet = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(wet, zero, _CMP_GE_OQ), wet);
    __m512 rise = _mm512_mul_ps(_mm512_mul_ps(_mm512_maskz_cvtepi32_ps(kAll, w), scale), _mm512_sub_ps(goal, wet));
    asm("" : "+v"(rise));
    wet = _mm512_mask_mov_ps(wet, _mm512_cmp_ps_mask(goal, wet, _CMP_GT_OQ), _mm512_add_ps(wet, rise));
    _mm512_mask_storeu_ps(water + i, active, wet);
    const __m512i s = _mm512_maskz_loadu_epi32(inside, suspended + i);
    __m512i new_s = _mm512_setzero_si512();
    if (lift) {
      const __m512i d = _mm512_maskz_loadu_epi32(inside, deposited + i);
      __m512i new_d = _mm512_setzero_si512();
      #pragma GCC unroll 3
      for (int shift = 20; shift >= 0; shift -= 10) {
        const __m512i sc = _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, s, shift), ten_bits);
        const __m512i dc = _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, d, shift), ten_bits);
        new_s = _mm512_or_si512(new_s, _mm512_maskz_slli_epi32(kAll, _mm512_sub_epi32(sc, share_of16(w, sc)), shift));
        new_d = _mm512_or_si512(new_d, _mm512_maskz_slli_epi32(kAll, _mm512_sub_epi32(dc, share_of16(w, dc)), shift));
      }
      _mm512_mask_storeu_epi32(deposited + i, active, new_d);
    } else {
      #pragma GCC unroll 3
      for (int k = 0; k < 3; ++k) {
        const int shift = 20 - 10 * k;
        const __m512i sc = _mm512_and_si512(_mm512_maskz_srli_epi32(kAll, s, shift), ten_bits);
        const __m512i short_of = _mm512_maskz_max_epi32(kAll, _mm512_sub_epi32(_mm512_set1_epi32(load.absorption[k]), sc), _mm512_setzero_si512());
        new_s = _mm512_or_si512(new_s, _mm512_maskz_slli_epi32(kAll, _mm512_add_epi32(sc, share_of16(w, short_of)), shift));
      }
    }
    _mm512_mask_storeu_epi32(suspended + i, active, new_s);
  }
}

}  // namespace

WaterColourRun water_colour_run_in(RunForm form) {
  switch (run_form_usable(form) ? form : RunForm::kPlain) {
    case RunForm::kWide16: return deposit_run_wide16;
    case RunForm::kWide8: return deposit_run_wide;
    case RunForm::kPlain: break;
  }
  return deposit_run_plain;
}

void deposit_water_colour_run_as(RunForm form, const WaterColourLoad& load, const uint16_t* weights, uint32_t* water,
                                 uint32_t* suspended, uint32_t* deposited, int32_t n) {
  water_colour_run_in(form)(load, weights, water, suspended, deposited, n);
}

}  // namespace dabworks
