// The palette controls that show the current and the background colour.
#pragma once

#include <cstdint>

constexpr int16_t kCurrentColorControl = 136;
constexpr int16_t kBackgroundColorControl = 4;

// Redraws both; the flag is the caller's and is not used here.
void redraw_color_controls(bool flag, bool now);
