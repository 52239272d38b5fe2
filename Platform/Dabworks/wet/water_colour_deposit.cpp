#include "wet/water_colour_deposit.h"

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

}  // namespace dabworks
