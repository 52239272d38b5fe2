/*
 * Independent arithmetic helpers, with state in two places: the random routines step the shared
 * g_random_state, and the vector length reads two tables that are allocated once and kept. The
 * rest work from their arguments alone.
 */
#include "shapes/raster/numeric_routines.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/values/random_numbers.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

void fill_words(uint32_t* destination, uint16_t count, uint32_t value) { std::fill_n(destination, count, value); }

void random_advance() { advance_random_seed(); }

long double random_unit() {
  random_advance();
  return static_cast<long double>(g_random_state) * kRandomScale;
}

// Shifting the high word right halves the exponent, and the constant restores its bias, so a must
// be positive: a sign bit would slide into the exponent. For a = 4 the guess is 2, y is 0.5, and
// the last step leaves it at 0.5.
long double inverse_sqrt_refined(double a, float h, float k) {
  uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const uint64_t high = ((bits >> 32) >> 1) + 0x1FF80000u;
  bits = (high << 32) | (bits & 0xFFFFFFFFu);
  double guess = 0;
  std::memcpy(&guess, &bits, sizeof guess);
  const long double g = guess, x = a, kk = k;
  const long double y = (x + kk * g * g) / (g * (kk * x + g * g));
  return h * y * (kk - x * y * y);
}

namespace {

constexpr int32_t kSlopeSteps = 4096;
constexpr int32_t kAngleSteps = 8192;
constexpr int32_t kFullTurn = 0x64880;   // 2π in 16.16
constexpr int32_t kEighthTurn = 0xC910;  // π/4 in 16.16

uint16_t* angle_table = nullptr;
uint16_t* secant_table = nullptr;

bool length_tables_ready() {
  // Each table is tested by itself, so after a failure the next call retries only what is still
  // missing.
  if (!angle_table) {
    angle_table = reinterpret_cast<uint16_t*>(tbx_alloc_block((kSlopeSteps + 1) * 2));
    if (!angle_table) return false;
    for (int32_t i = 0; i <= kSlopeSteps; ++i)
      angle_table[i] = static_cast<uint16_t>(tbx_fixed_div(tbx_fixed_atan2(0x10000, i * 16), kFullTurn));
  }
  if (!secant_table) {
    // Angles up to an eighth of a turn have secants from 1 to about 1.414. The 16-bit entry drops
    // the leading 1, and fixed_vector_length adds it back.
    secant_table = reinterpret_cast<uint16_t*>(tbx_alloc_block((kAngleSteps + 1) * 2));
    if (!secant_table) return false;
    for (int32_t i = 0; i <= kAngleSteps; ++i)
      secant_table[i] = static_cast<uint16_t>(tbx_fixed_div(0x40000000, tbx_fixed_cos((i * kEighthTurn) >> 13)));
  }
  return true;
}

}  // namespace

int32_t fixed_vector_length(int32_t x, int32_t y) {
  const int32_t ax = std::abs(static_cast<int32_t>(static_cast<int16_t>(x)));
  const int32_t ay = std::abs(static_cast<int32_t>(static_cast<int16_t>(y)));
  const int32_t big = std::max(ax, ay), small = std::min(ax, ay);
  if (big == 0 || !length_tables_ready()) return 0;
  // For (3, 4) the slope index is 3072, the secant there is about 1.25, and 4 × 1.25 gives 5.
  const uint16_t j = angle_table[small * kSlopeSteps / big];
  return big * (static_cast<int32_t>(secant_table[std::min<int32_t>(j, kAngleSteps)]) + 0x10000);
}

uint32_t paint_over_translucent(uint32_t a, uint32_t b, int32_t c) {
  // Brings the weight to 0 … 255: 0x10000 gives 255 and 0x8000 gives 127.
  const int32_t t = (c - (c >> 8)) >> 8;
  const int32_t b_top = static_cast<int32_t>(b >> 24);
  if (b_top == 255) return (static_cast<uint32_t>(255 - t) << 24) | (a & 0x00FFFFFFu);
  const int32_t inv = 255 - b_top;
  const uint32_t w = static_cast<uint32_t>(inv) * 257;
  // The channel of b as it looks over white, so that blending works on visible colours.
  const auto seen = [w](int32_t bk) { return 255 - static_cast<int32_t>((static_cast<uint32_t>(255 - bk) * w + 0x8000) >> 16); };
  const auto ch = [](uint32_t p, int shift) { return static_cast<int32_t>((p >> shift) & 0xFF); };
  const int32_t bk[3] = {seen(ch(b, 16)), seen(ch(b, 8)), seen(ch(b, 0))};
  const int32_t ak[3] = {ch(a, 16), ch(a, 8), ch(a, 0)};
  int32_t tr = 0;
  if (inv != 255)
    tr = 255 - (t + static_cast<int32_t>((static_cast<uint32_t>(255 - t) * static_cast<uint32_t>(inv) * 257 + 0x8000) >> 16));
  int32_t o[3];
  for (int k = 0; k < 3; ++k)
    o[k] = static_cast<int16_t>(bk[k] + static_cast<int32_t>(std::floor(((ak[k] - bk[k]) * int64_t{c} + 0x8000) / 65536.0)));
  if (tr != 0 && tr != 255) {
    // The white share is taken out of each channel again, so the transparency may not exceed the
    // smallest one. With tr 51, a visible 153 becomes 128.
    tr = std::min({tr, o[0], o[1], o[2]});
    const int32_t q = 0x7F8000 / (255 - tr);
    for (int32_t& ok : o) ok = ((ok - tr) * q + 0x4000) >> 15;
  }
  return (static_cast<uint32_t>(tr) << 24) | (static_cast<uint32_t>(o[0] & 0xFF) << 16) |
         (static_cast<uint32_t>(o[1] & 0xFF) << 8) | static_cast<uint32_t>(o[2] & 0xFF);
}
