// Changing the current colours as the user sees them: the current (main) colour and the
// additional (background) colour, with the colour the brush engine paints with following the
// main one.
#pragma once

#include <cstdint>

// Both colours as 0x00RRGGBB.
void set_current_colors(uint32_t main_colour, uint32_t additional_colour);
