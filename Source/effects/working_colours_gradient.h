// The two-point gradient of the working colours: while it is the current gradient it follows the
// current and background colours, from the background colour (position 0) to the current colour.
#pragma once

#include <cstdint>

constexpr int16_t kGradNameControl = 205;
constexpr int16_t kGradPreviewControl = 207;
constexpr int16_t kLinearGradControl = 140;
// The two-point gradient's name: item 339 of string list 1.
constexpr int16_t kTwoPointGradientNameList = 1;
constexpr int16_t kTwoPointGradientNameItem = 339;

// Called whenever the current or the background colour changes: a two-point current gradient
// takes them, and the palette's name, previews and the fill preview show it.
void refresh_current_colors_gradient();
// Called whenever a working colour changes, however it is chosen: the two-point current gradient
// follows the colours, and the gradient editor's selected point takes the active colour.
void gradients_follow_working_colours();
// The two-point gradient of the working colours becomes the current gradient (unless it already
// is), named as such.
void refresh_two_point_gradient();
// "Grad Name" shows the current gradient's name through the string substitution.
void show_gradient_name();
// The palettes show the current gradient: its name, its previews and the fill preview.
void show_current_gradient();
