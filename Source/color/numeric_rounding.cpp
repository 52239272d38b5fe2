/*
 * Both functions need llrint's default nearest-even mode, and their 16-bit cut wraps: 40000
 * becomes -25536.
 */
#include "color/numeric_rounding.h"

#include <cmath>

int16_t round_to_short(float x) {
  constexpr float kNudge = 0x1p-23f;
  const float nudged = x >= 0 ? x + kNudge : x - kNudge;
  const long long whole = std::llrint(nudged);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFF));
}

int16_t floor_to_short(float x) {
  constexpr double kJustUnderHalf = 0.49999988079071045;  // the single-precision value 0x3EFFFFFC
  // 3.0 becomes about 2.50000012 and rounds to 3; taking off exactly 0.5 would tie to 2.
  const long long whole = std::llrint(static_cast<double>(x) - kJustUnderHalf);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFF));
}
