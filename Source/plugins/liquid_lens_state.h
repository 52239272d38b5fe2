// The liquid lens plug-in's working settings, shared by every lens layer for the life of the
// program: the current tool (1 to 7), strength, smoothness, brush size and spacing (16.16) and
// the editor dialog's position, with the single-precision copies of smoothness and size that the
// dabs read and the kind of dab the current stroke lays; then the rectangles of the dialog's
// items by item number and its four value sliders.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct LegacySlider;

constexpr int16_t kLiquidLensItemCount = 16;

// The four 16.16 parameters in record order, each driven by one of the dialog's sliders.
enum LiquidLensParam { kLensStrength = 0, kLensSmoothness = 1, kLensBrushSize = 2, kLensSpacing = 3 };

struct LiquidLensState {
  int16_t lens_type = 3;
  int32_t params[4] = {0x10000, 0x10000, 0xA0000, 0xCED9};
  // The editor dialog's last global position, the record's fifth and sixth parameters.
  int16_t dialog_left = 100, dialog_top = 100;
  float smoothness_copy = 1.0f;
  float size_copy = 10.0f;
  uint8_t dab_kind = 1;
  ShortRect item_rects[kLiquidLensItemCount + 1] = {};
  LegacySlider* sliders[4] = {nullptr, nullptr, nullptr, nullptr};
};
LiquidLensState& liquid_lens_state();
