// The divine-proportion (golden) grid of a canvas: a golden rectangle with its subdivision into
// squares, the spiral's arcs and the axes, drawn over the image by the grid code.
#pragma once

#include <cstdint>

struct OverlayLine {
  uint8_t shown = 1;
  uint32_t colour = 0;  // 0x00RRGGBB
  bool operator==(const OverlayLine&) const = default;
};

struct GoldenGridParam {
  uint8_t orientation = 2;  // 0 to 7
  double size = 100.0;      // percent
  double angle = 0.0;       // radians, kept in 0 to 2π
  // The grid (frame and cuts), the spiral and the axes.
  OverlayLine lines[3] = {{1, 0x0176BC}, {1, 0x02993C}, {1, 0xE11E2E}};
  double x = 0.0;  // centre as a fraction of the width, minus 0.5
  double y = 0.0;
  int16_t opacity = 75;
  uint16_t levels = 15;  // the most subdivision steps
  uint8_t enabled = 0;   // shown; presets leave it alone
  // Every field counts, the shown flag too: a change of any one marks the document changed.
  bool operator==(const GoldenGridParam&) const = default;
};
