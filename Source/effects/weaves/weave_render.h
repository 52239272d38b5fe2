// Weaves drawn into pixels: any rectangle of the endless cloth (anchored at pattern point 0, 0)
// into a 32-bit buffer, the weave fill that the Fill command drives row by row, and the picture
// of the "Current Weave" control. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct WeaveDraft;

// shade(c): each of red, green and blue at two thirds, the top byte 0.
uint32_t weave_shade(uint32_t colour);
// Every pixel of the area (pattern coordinates, bottom and right exclusive, all 0 or more) into
// the buffer, area pixel (y, x) at buffer row (buffer_rect.top + y - area.top) and column
// (buffer_rect.left + x - area.left). Enlarges and rebuilds the drawdown when it does not cover
// the area; false, with nothing drawn, when it cannot be had.
bool render_weave(WeaveDraft* weave, const ShortRect& area, uint32_t* buffer, int32_t row_stride,
                  const ShortRect& buffer_rect);

// A fill of the rectangle (document coordinates) with the current weave, anchored at its
// top-left corner: false without a current weave (the user-abort flag is then set) or when the
// drawdown cannot be had.
bool weave_fill_begin(const ShortRect& fill_rect);
// n pixels of document row v from column h.
void weave_fill_row(int16_t v, int16_t h, int16_t n, uint32_t* out);
// Frees the drawdown the fill used; the current weave.
WeaveDraft* weave_fill_end();
// The control's picture in phase 2: the current weave's top-left corner, or white (0xFFFFFFFF)
// without one.
void draw_weave_preview(uint32_t* pixels, int32_t rows, int32_t columns, int16_t phase);
