// Small routines of the brush library that other parts of the program use: the text of angle
// sliders, an inverted frame outside a rectangle, a descending comparison of 16-bit values and
// the current library's name.
#pragma once

#include <cstdint>

#include "ShortRect.h"

// Whole degrees of a 16.16 angle in radians, rounded half up; with the unit, in the localised
// format of degrees.
void format_slider_angle_value(int32_t value, unsigned char* out, bool with_unit);
// Inverts the 2-pixel ring just outside the rectangle, each pixel once.
void invert_frame_outside_rect(const ShortRect& r);
// True when the value at b is less than the value at a.
bool compare_shorts_descending(const int16_t* a, const int16_t* b);
