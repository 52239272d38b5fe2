/*
 * Turns a brush method, wetness and paint colour into a load of water and pigment goals, then
 * blends that load into packed wet pixels. The load carries its action along, so the per-pixel
 * step needs no method number.
 */
#include "wet/digital_wet_deposit.h"

#include <algorithm>
#include <cmath>

#include "color_converter.h"

namespace dabworks {

namespace {

constexpr int16_t kDigitalWetLay = 35;
constexpr int16_t kDigitalWetLift = 36;
constexpr int16_t kDigitalWetRunning = 37;
constexpr int16_t kMostDiffusion = 20;  // the diffusion control's upper end

// A goal at or below the value changes nothing, and a share under one half rounds away: 10 towards
// 30 at 0.5 gives 20.
int32_t toward(int32_t value, int32_t goal, double a) {
  return value + static_cast<int32_t>(std::lround(a * std::max(0, goal - value)));
}

}  // namespace

DigitalWetAction digital_wet_action(int16_t pen_type) {
  switch (pen_type) {
    case kDigitalWetLift: return DigitalWetAction::kLift;
    case kDigitalWetRunning: return DigitalWetAction::kLayRunning;
    case kDigitalWetLay:
    default: return DigitalWetAction::kLay;
  }
}

DigitalWetLoad digital_wet_load(int16_t pen_type, float wetness, uint32_t colour) {
  ColorConverter::Initialize();
  DigitalWetLoad load;
  load.action = digital_wet_action(pen_type);
  // With zero as the first argument, std::max turns a NaN wetness into 0 too.
  double water = 8.0 + 2.0 * std::max(0.0f, wetness);
  if (load.action == DigitalWetAction::kLayRunning) water *= 2.0;
  load.water = static_cast<uint8_t>(std::clamp<long>(std::lround(water), 1, 254));
  for (int k = 0; k < 3; ++k) {
    const int32_t absorption = ColorConverter::m_atab[(colour >> (16 - 8 * k)) & 0xFF];
    load.density[k] = static_cast<uint8_t>(std::clamp(absorption / 4, 0, 255));
  }
  return load;
}

uint8_t digital_wet_diffusion(int16_t post_diffuse) {
  return static_cast<uint8_t>(std::clamp<int16_t>(post_diffuse, 0, kMostDiffusion));
}

void deposit_digital_wet(const DigitalWetLoad& load, uint32_t w, uint32_t& wet) {
  if (!w) return;
  // The dry marker 0xFFFFFFFF would otherwise unpack as full water and pigment.
  const bool dry = wet == 0 || wet == 0xFFFFFFFFu || (wet >> 24) == 0;
  const double a = static_cast<double>(w) / 65535.0;
  const int32_t water = std::min(254, toward(dry ? 0 : static_cast<int32_t>(wet >> 24), load.water, a));
  // Pigment stored without water would read back as dry. Load 8 at weight 4000 gives 0.49, which
  // rounds to 0, so the pixel keeps its old value.
  if (water <= 0) return;
  uint32_t out = static_cast<uint32_t>(water) << 24;
  for (int k = 0; k < 3; ++k) {
    const int shift = 16 - 8 * k;
    const int32_t d = dry ? 0 : static_cast<int32_t>((wet >> shift) & 0xFF);
    // Lifting from a dry pixel starts at density 0, so it only adds water.
    const int32_t next = load.action == DigitalWetAction::kLift ? d - static_cast<int32_t>(std::lround(a * d))
                                                                : std::min(255, toward(d, load.density[k], a));
    out |= static_cast<uint32_t>(next) << shift;
  }
  wet = out;
}

}  // namespace dabworks
