#include "color/numeric_rounding.h"

#include <cmath>

int16_t round_to_short(float x) {
  constexpr float kNudge = 0x1p-23f;
  const float nudged = x >= 0 ? x + kNudge : x - kNudge;
  const long long whole = std::llrint(nudged);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFF));
}
