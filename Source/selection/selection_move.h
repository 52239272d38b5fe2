// Moving the pixel selection mask by whole pixels (the mask drag and translate_selection).
#pragma once

#include <cstdint>

class canvas;

// Moves the canvas's selection mask (and its marquee) by whole pixels.
void offset_selection_mask(canvas* c, int16_t dh, int16_t dv);
