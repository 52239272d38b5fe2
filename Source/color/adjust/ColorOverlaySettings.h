// What Color Overlay keeps for the run: how strongly the current colour goes on (negative from
// the dialog pushes the cover model away from the colour), what scales it per pixel, and whether
// it is mixed as a dye or laid as a cover.
#pragma once

#include <cstdint>

#include "color/adjust/colour_shift.h"

enum : int16_t { kOverlayDye = 0, kOverlayCover = 1 };

struct ColorOverlaySettings {
  double opacity = 1.0;
  ShiftSource using_source = kShiftPaperGrain;
  int16_t model = kOverlayDye;
};
