// The navigator of a document window: a small picture of the whole document by the window with a
// red frame round the part the view shows; a click or a drag in it moves the view. Beside it the
// reduced copy of a document the brush creator shows as its background.
#pragma once

#include <cstdint>

#include "TbxPixMap.h"

class canvas;

// The navigator's copy holds about this many bytes.
constexpr int32_t kNavigatorBudget = 300000;

// Runs the navigator for the front document until a click outside it (or one that reaches a
// document window) ends it.
void show_navigator();
// The composited document reduced (or enlarged) to about budget bytes of 32-bit pixels, nearest
// neighbour; null without a canvas or outputs or without memory. out_step: document pixels per
// preview pixel. A budget below 1 makes a full-size copy.
TbxPixMapHandle make_preview_pixmap(canvas* c, int16_t* out_height, int16_t* out_width, double* out_step,
                                    int32_t budget);

// The preview's scale for a document and a budget, and its size from it.
double preview_scale(int32_t height, int32_t width, int32_t budget);
int16_t preview_extent(int32_t length, double scale);
// Where the navigator's rectangle goes to be wholly on the desktop: moved off the one edge it
// crosses, else below the menu bar and left of the desktop's right edge.
ShortRect keep_on_desktop(ShortRect r, const ShortRect& desktop_bounds, const ShortRect& outside, int16_t menu_bar);
