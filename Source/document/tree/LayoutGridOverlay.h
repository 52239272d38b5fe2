// The layout-grid composition overlay of a canvas (drawn by the grid code).
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"

struct LayoutGridOverlay {
  uint8_t first_switch = 0;
  int16_t divisions_h = 3;
  int16_t divisions_v = 3;
  uint8_t square_cells = 0;
  double width = 100.0;  // percent
  double height = 100.0;
  double x = 0.0;  // centre as a fraction of the width, minus 0.5
  double y = 0.0;
  double angle = 0.0;
  OverlayLine lines[2] = {{1, 0x45398C}, {1, 0x016F3E}};
  int16_t opacity = 100;
  uint8_t enabled = 0;
};
