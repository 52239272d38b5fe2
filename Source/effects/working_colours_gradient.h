// The two-point gradient of the working colours: while it is the current gradient (or while there
// is none) it follows the working colours, from the background colour to the main colour.
#pragma once

#include <cstdint>

constexpr int16_t kGradNameControl = 205;
constexpr int16_t kGradPreviewControl = 207;
constexpr int16_t kLinearGradControl = 140;
// The two-point gradient's name: item 339 of string list 1.
constexpr int16_t kTwoPointGradientNameList = 1;
constexpr int16_t kTwoPointGradientNameItem = 339;

// Unless a stored gradient is current, the current gradient becomes a new two-point gradient of
// the working colours, named as such, marked changed, and the gradient palette's name, previews
// and the fill preview show it.
void refresh_two_point_gradient();
