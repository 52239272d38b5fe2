/*
 * Does fixed-point arithmetic, byte reversal, run-length packing and pseudo-random numbers.
 * Products and quotients are formed in 128 bits, rounded once and only then clamped to 32 bits, so
 * no intermediate result overflows. Sines, cosines and angles go through double and are rounded
 * and clamped in one shared helper. The random calls share a single seed, which lives in the
 * program's globals table when that offers one and here otherwise.
 */
#include "tbx_fixed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tbx_globals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t saturate(__int128 v) {
  if (v > kTbxSaturatedMax) return kTbxSaturatedMax;
  if (v < kTbxSaturatedMin) return kTbxSaturatedMin;
  return static_cast<int32_t>(v);
}

// n / d rounded to nearest, halves away from zero (d != 0).
__int128 div_round(__int128 n, __int128 d) {
  // The sign is set aside so that rounding works on magnitudes: -3 / 2 becomes (3 + 1) / 2 = 2,
  // then -2.
  bool negative = (n < 0) != (d < 0);
  __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
  // Adding half the divisor before truncating rounds halves up in magnitude.
  __int128 q = (an + ad / 2) / ad;
  return negative ? -q : q;
}

int32_t scaled_div(int32_t a, int32_t b, int shift) {
  // Must come before div_round, which cannot take a zero divisor.
  if (b == 0) return a < 0 ? kTbxSaturatedMin : kTbxSaturatedMax;
  return saturate(div_round(static_cast<__int128>(a) << shift, b));
}

int32_t scaled_mul(int32_t a, int32_t b, int shift) {
  // With shift 16, 1.5 * 1.5 is 0x18000 * 0x18000 = 0x240000000, and dividing by 0x10000 gives
  // 0x24000, which is 2.25.
  return saturate(div_round(static_cast<__int128>(a) * b, static_cast<__int128>(1) << shift));
}

int32_t round_real(double x) {
  double r = std::round(x);  // halves away from zero
  // The limits are tested while the value is still a double, because converting an out-of-range
  // double to an integer is undefined.
  if (r >= 2147483647.0) return kTbxSaturatedMax;
  if (r <= -2147483648.0) return kTbxSaturatedMin;
  return static_cast<int32_t>(r);
}

template <size_t N>
void reverse_bytes(void* value) {
  auto* p = static_cast<uint8_t*>(value);
  std::reverse(p, p + N);
}

int32_t g_own_seed = 1;

// Returns a reference, so callers update the seed where it lives. The table is looked up on each
// call: once one with a seed is handed over, the next draw uses that seed, and g_own_seed is not
// carried across.
int32_t& seed_slot() {
  TbxGlobalsTable* g = tbx_program_globals();
  if (g && g->randomSeed) return *g->randomSeed;
  return g_own_seed;
}

}  // namespace

Fixed tbx_fixed_mul(Fixed a, Fixed b) { return scaled_mul(a, b, 16); }
Fixed tbx_fixed_div(Fixed a, Fixed b) { return scaled_div(a, b, 16); }
Fixed tbx_fixed_ratio(int32_t n, int32_t d) { return scaled_div(n, d, 16); }
// The shift is the number of fraction bits in f, so the result keeps the format of a: 0x10000
// times 0x20000000 (a half) gives 0x8000.
int32_t tbx_fraction_mul(int32_t a, int32_t f) { return scaled_mul(a, f, 30); }
int32_t tbx_fraction_div(int32_t a, int32_t b) { return scaled_div(a, b, 30); }

Fract tbx_fraction_sqrt(Fract x) {
  // sqrt(x / 2^30) * 2^30 = sqrt(x * 2^30), rounded to nearest.
  uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(x)) << 30;
  // The floating-point root is only a first guess. The two loops move r to the largest integer
  // whose square does not exceed v, which the rounding test after them relies on. v stays below
  // 2^62, so the squares fit in 64 bits.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  if (v - r * r > r) ++r;  // (r + 0.5)^2 = r^2 + r + 0.25
  return static_cast<Fract>(static_cast<uint32_t>(r));
}
Fract tbx_frac_sqrt(Fract x) { return tbx_fraction_sqrt(x); }

Fract tbx_fixed_sin(Fixed radians) { return round_real(std::sin(radians / 65536.0) * kFractOne); }
Fract tbx_fixed_cos(Fixed radians) { return round_real(std::cos(radians / 65536.0) * kFractOne); }
Fract tbx_frac_sin(Fixed radians) { return tbx_fixed_sin(radians); }
Fract tbx_frac_cos(Fixed radians) { return tbx_fixed_cos(radians); }

Fixed tbx_fixed_atan2(Fixed x, Fixed y) {
  if (x == 0 && y == 0) return 0;
  // std::atan2 takes y first, the reverse of this function's order. For x = 0, y = 1 the result is
  // 102944, pi/2 in 16.16.
  double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
  // atan2 of integers never answers -pi (no negative zero), so the range is (-pi, pi].
  return round_real(a * 65536.0);
}

void tbx_swap16(void* value) { reverse_bytes<2>(value); }
void tbx_swap32(void* value) { reverse_bytes<4>(value); }
void tbx_swap_float32(void* value) { reverse_bytes<4>(value); }
void tbx_swap_float64(void* value) { reverse_bytes<8>(value); }
void tbx_swap_extended(void* value) { reverse_bytes<12>(value); }

void tbx_swap_rect(ShortRect* rect) {
  if (!rect) return;
  tbx_swap16(&rect->top);
  tbx_swap16(&rect->left);
  tbx_swap16(&rect->bottom);
  tbx_swap16(&rect->right);
}

void tbx_swap16_buffer(void* buffer, int32_t byte_count) {
  auto* p = static_cast<uint8_t*>(buffer);
  // The bound leaves an odd last byte alone: with 5 bytes, two pairs are swapped and the fifth
  // stays.
  for (int32_t i = 0; i + 2 <= byte_count; i += 2) std::swap(p[i], p[i + 1]);
}

void tbx_swap32_buffer(void* buffer, int32_t byte_count) {
  auto* p = static_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i + 4 <= byte_count; i += 4) {
    std::swap(p[i], p[i + 3]);
    std::swap(p[i + 1], p[i + 2]);
  }
}

void tbx_unpack_bits(const uint8_t** source, uint8_t** destination, int32_t count) {
  if (!source || !destination || !*source || !*destination) return;
  const uint8_t* s = *source;
  uint8_t* d = *destination;
  int32_t left = count;
  while (left > 0) {
    auto n = static_cast<int8_t>(*s++);
    if (n == -128) continue;  // a no-op byte
    if (n >= 0) {
      int32_t len = n + 1;
      int32_t take = std::min(len, left);
      std::memcpy(d, s, static_cast<size_t>(take));
      // The source moves past the whole literal even when the output was cut short, so the cursor
      // ends on the next code byte.
      s += len;
      d += take;
      left -= take;
    } else {
      // A negative code n repeats the next byte 1 - n times: -2 gives 3 copies, -127 gives 128.
      int32_t len = 1 - n;
      int32_t take = std::min(len, left);
      std::memset(d, *s++, static_cast<size_t>(take));
      d += take;
      left -= take;
    }
  }
  *source = s;
  *destination = d;
}

void tbx_pack_bits(const uint8_t** source, uint8_t** destination, int32_t count) {
  if (!source || !destination || !*source || !*destination) return;
  const uint8_t* s = *source;
  const uint8_t* end = s + std::max(count, 0);
  uint8_t* d = *destination;
  while (s < end) {
    // A run of three or more equal bytes is worth a repeat code.
    const uint8_t* run = s + 1;
    while (run < end && *run == *s && run - s < 128) ++run;
    // The code for a run of 3 is -2, so AA AA AA BB packs to FE AA 00 BB.
    if (run - s >= 3) {
      *d++ = static_cast<uint8_t>(1 - (run - s));
      *d++ = *s;
      s = run;
      continue;
    }
    const uint8_t* lit = s;
    while (lit < end && lit - s < 128) {
      // Stops the literal where three equal bytes begin, so the next pass can pack them as a run.
      // This cannot happen at the first byte, since the run test above has just failed there, so a
      // literal holds at least one byte.
      if (lit + 2 < end && lit[0] == lit[1] && lit[1] == lit[2]) break;
      ++lit;
    }
    *d++ = static_cast<uint8_t>(lit - s - 1);
    std::memcpy(d, s, static_cast<size_t>(lit - s));
    d += lit - s;
    s = lit;
  }
  *source = s;
  *destination = d;
}

int16_t tbx_random() {
  // The minimal standard generator: seed <- seed * 16807 mod (2^31 - 1).
  int32_t& seed = seed_slot();
  int64_t s = seed & 0x7FFFFFFF;
  // Zero would reproduce itself for ever, so it is replaced by 1; from there the first draw stores
  // and returns 16807.
  if (s == 0) s = 1;
  s = (s * 16807) % 0x7FFFFFFF;
  seed = static_cast<int32_t>(s);
  auto r = static_cast<int16_t>(s & 0xFFFF);
  // Folding -32768 into 0 keeps results within -32767 to 32767.
  return r == -32768 ? 0 : r;
}

// Kept exactly as given; the sign bit and zero are dealt with at the next draw.
void tbx_set_random_seed(int32_t seed) { seed_slot() = seed; }
int32_t tbx_random_seed() { return seed_slot(); }
