// The grid paper and the perspective grid as the redraw draws them; the grid settings code
// fills them in.
#pragma once

#include <cstdint>

struct GridPaperSettings {
  uint8_t shown = 0;
  uint8_t perspective = 0;
  int16_t kind = 1;  // 1 lines both ways, 2 vertical only, 3 horizontal only, 4 dots
  float offset_x = 0.0f;
  float spacing_x = 20.0f;
  float offset_y = 0.0f;
  float spacing_y = 20.0f;
  uint32_t colour = 0x000000FF;  // 0x00RRGGBB
};

struct PerspectiveGridSettings {
  int16_t horizon_y = 0;     // Y1
  int16_t vanishing_x = 0;   // X1
  int16_t ground_y = 0;      // Y2
  int16_t wall_x = 0;        // X2
  int16_t spacing = 0;       // 0 means 10
  uint8_t show_horizon = 1;  // with the ground line
  uint8_t show_floor = 1;
  uint8_t show_wall = 1;
  uint32_t horizontal_colour = 0x000000FF;
  uint32_t vertical_colour = 0x00FF0000;
  uint8_t reset = 1;
};
