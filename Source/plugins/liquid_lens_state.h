// The liquid lens plug-in's current settings while its dialog runs: the lens type (1 to 7), its
// four 32-bit and two 16-bit parameters, the rectangles of the dialog's items by item number and
// the four value sliders of items 5 to 8.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct LegacySlider;

constexpr int16_t kLiquidLensItemCount = 16;

struct LiquidLensState {
  int16_t lens_type = 1;
  int32_t params[4] = {0, 0, 0, 0};
  int16_t short_params[2] = {0, 0};
  ShortRect item_rects[kLiquidLensItemCount] = {};
  LegacySlider* sliders[4] = {nullptr, nullptr, nullptr, nullptr};
};
LiquidLensState& liquid_lens_state();
