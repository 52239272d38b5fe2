// The divine-proportion composition overlay of a canvas (drawn by the grid code).
#pragma once

#include <cstdint>

struct OverlayLine {
  uint8_t shown = 1;
  uint32_t colour = 0;  // 0x00RRGGBB
};

struct DivineProportionOverlay {
  uint8_t orientation = 2;  // 0 to 7
  double size = 100.0;      // percent
  double angle = 0.0;       // radians, kept in 0 to 2π
  OverlayLine lines[3] = {{1, 0x0176BC}, {1, 0x02993C}, {1, 0xE11E2E}};
  double x = 0.0;  // centre as a fraction of the width, minus 0.5
  double y = 0.0;
  int16_t opacity = 75;
  int16_t second_value = 15;
  uint8_t enabled = 0;
};
