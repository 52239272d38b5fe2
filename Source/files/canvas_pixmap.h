// A document's composite drawn small into a 32-bit pixel map, for the pictures that stand for a
// document elsewhere (a stored script's thumbnail).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;

// Draws the composite at the 16.16 scale into the destination rectangle of the pixel map
// (row_pixels pixels a row, 0x00RRGGBB), from the rectangle's top-left corner; pixels of the
// rectangle that the scaled document does not reach are left as they were.
void draw_canvas_into_pixmap(canvas* c, const ShortRect& destination, uint32_t* pixels, int32_t row_pixels,
                             int32_t scale);
