#pragma once

#include <cstdint>

// The last screen made into a paper in this run; the dialog starts from it and OK writes it.
struct MakePaperSettings {
  int16_t spot_type = 1;  // 1..8, the spot functions in their menu's order
  float spacing = 5.0f;   // the screen's period in pixels
  float angle = 0.0f;     // radians, 0..pi
};

// What the grain builder is handed; it may settle on a simpler angle than the one asked for.
struct ScreenParams {
  int16_t spot_type = 1;
  float angle = 0.0f;
  float spacing = 5.0f;
};
