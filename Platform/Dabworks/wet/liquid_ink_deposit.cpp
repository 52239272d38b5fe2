#include "wet/liquid_ink_deposit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dabworks {

namespace {

enum InkType : int16_t {
  kInkPlusColor = 1,
  kInkOnly = 2,
  kColorOnly = 3,
  kSoftenInkPlusColor = 4,
  kSoftenInkOnly = 5,
  kSoftenColorOnly = 6,
  kResist = 7,
  kErase = 8,
  kPresoftenedInkPlusColor = 9,
};

constexpr float kNoInk = -0.5f;

bool softens(int16_t t) { return t == kSoftenInkPlusColor || t == kSoftenInkOnly || t == kSoftenColorOnly || t == kPresoftenedInkPlusColor; }
bool lays_ink(int16_t t) {
  return t == kInkPlusColor || t == kInkOnly || t == kSoftenInkPlusColor || t == kSoftenInkOnly || t == kPresoftenedInkPlusColor;
}
bool lays_colour(int16_t t) {
  return t == kInkPlusColor || t == kColorOnly || t == kSoftenInkPlusColor || t == kSoftenColorOnly ||
         t == kPresoftenedInkPlusColor;
}

uint32_t mix(uint32_t from, uint32_t to, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t a = static_cast<int32_t>((from >> shift) & 0xFF), b = static_cast<int32_t>((to >> shift) & 0xFF);
    out |= static_cast<uint32_t>(a + ((b - a) * static_cast<int32_t>(w) + (b >= a ? 32767 : -32767)) / 65535) << shift;
  }
  return out;
}

}  // namespace

LiquidInkLoad liquid_ink_load(int16_t liquid_ink_type, double volume, uint32_t colour) {
  LiquidInkLoad load;
  load.type = liquid_ink_type >= kInkPlusColor && liquid_ink_type <= kPresoftenedInkPlusColor ? liquid_ink_type
                                                                                            : static_cast<int16_t>(kInkPlusColor);
  const double v = std::isfinite(volume) ? std::max(volume, 0.0) : 0.0;
  load.ink = static_cast<float>(softens(load.type) ? v / 2.0 : v);
  load.colour = colour & 0x00FFFFFFu;
  return load;
}

void deposit_liquid_ink(const LiquidInkLoad& load, uint32_t w, uint32_t& amount, uint32_t& colour) {
  if (softens(load.type)) w = (w * w + 32767u) / 65535u;
  if (w == 0) return;
  const float a = static_cast<float>(w) * (1.0f / 65535.0f);
  float m;
  std::memcpy(&m, &amount, sizeof m);
  if (!std::isfinite(m)) m = kNoInk;
  const bool had_ink = m > kNoInk;
  if (lays_colour(load.type) && (load.type != kColorOnly && load.type != kSoftenColorOnly ? true : had_ink))
    colour = had_ink ? mix(colour & 0x00FFFFFFu, load.colour, w) : load.colour;
  if (lays_ink(load.type)) {
    // A resist lies below the no-ink level (down to -1 at full strength) and refuses ink by its
    // share, so that ink laid later leaves the resisted paper clear.
    const float resisted = std::clamp((kNoInk - m) / (kNoInk + 1.0f), 0.0f, 1.0f);
    if (load.ink > m) m += a * (1.0f - resisted) * (load.ink - m);
  } else if (load.type == kResist) {
    m -= a * (m + 1.0f);
  } else if (load.type == kErase) {
    m -= a * (m - kNoInk);
  }
  std::memcpy(&amount, &m, sizeof m);
}

}  // namespace dabworks
