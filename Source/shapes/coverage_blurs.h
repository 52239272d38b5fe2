// How far coverage blurs spread, in whole pixels: callers grow a bitmap by these margins on
// every side before rendering what is blurred into it.
#pragma once

#include <cstdint>

// radius in 16.16 pixels; 0 for radius 0.
int16_t blur_margin(int32_t radius);
// distance in 16.16 pixels, angle in 16.16 radians; both margins 0 for distance 0.
void motion_blur_margins(int32_t distance, int32_t angle, int16_t* horizontal, int16_t* vertical);
