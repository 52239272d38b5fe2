// Text drawn into a palette object's own picture (a small 32-bit pixmap), for areas that print
// values: the toolkit's label font at 10 points, black.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr int16_t kPictureLabelFont = 21;
constexpr int16_t kPictureLabelSize = 10;

// The length-prefixed text with its baseline starting at (h, v) of the picture.
void draw_pstring_in_picture(TbxHandle picture, int16_t h, int16_t v, const unsigned char* text);
