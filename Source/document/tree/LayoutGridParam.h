// The layout grid of a canvas: evenly spaced columns and rows over a rectangle that can be
// sized, shifted and turned, drawn over the image by the grid code.
#pragma once

#include <cstdint>

#include "document/tree/GoldenGridParam.h"

struct LayoutGridParam {
  uint8_t first_switch = 0;  // the row count follows the column count
  int16_t divisions_h = 3;   // columns: n of them draw n + 1 vertical lines
  int16_t divisions_v = 3;   // rows
  uint8_t square_cells = 0;  // the width follows the height
  double width = 100.0;      // percent of the canvas width
  double height = 100.0;     // percent of the canvas height
  double x = 0.0;  // centre as a fraction of the width, minus 0.5
  double y = 0.0;
  double angle = 0.0;
  // The vertical and the horizontal lines.
  OverlayLine lines[2] = {{1, 0x45398C}, {1, 0x016F3E}};
  int16_t opacity = 100;
  uint8_t enabled = 0;  // shown; presets leave it alone
  // Every field counts, the shown flag too: a change of any one marks the document changed.
  bool operator==(const LayoutGridParam&) const = default;
};
