// What Color Overlay keeps for the run: how strongly the current colour goes on (negative from
// the dialog pushes the cover model away from the colour), what scales it per pixel, and whether
// it is mixed as a dye or laid as a cover.
#pragma once

#include <cstdint>

#include "color/adjust/colour_shift.h"

struct LegacySlider;

enum : int16_t { kOverlayDye = 0, kOverlayCover = 1 };

struct ColorOverlaySettings {
  double opacity = 1.0;
  ShiftSource using_source = kShiftPaperGrain;
  int16_t model = kOverlayDye;
  // Set each time the effect starts: a selection mask weighs every row against the old one.
  uint8_t mask_flag = 0;
  int32_t opacity_slider_value = 0;  // 16.16, -1.0 .. +1.0, linked to the dialog's slider
  LegacySlider* opacity_slider = nullptr;  // only while the dialog is open
};
