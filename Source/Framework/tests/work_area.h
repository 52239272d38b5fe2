// The primary monitor's work area as a test sets it: one monitor at the origin.
#pragma once

#include <cstdint>

#include "app/graphics/screen_geometry.h"

inline void set_work_area(int16_t width, int16_t height) {
  ScreenGeometry& geometry = get_screen_geometry();
  geometry.monitors = {ShortRect{0, 0, height, width}};
  geometry.primary_monitor_index = 0;
}
