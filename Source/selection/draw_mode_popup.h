// The chooser of the frisket-select button of a document window: a strip of three pictures, one
// for each draw mode (paint anywhere, only inside the selection, only outside it), that the user
// drags over; the picture under the pointer at the release becomes the draw mode.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

// The pictures of the three modes are 'PICT' resources of the program, this id and the next two.
constexpr int16_t kDrawModeFirstPicture = 7;
constexpr int16_t kDrawModeStripWidth = 158;
constexpr int16_t kDrawModeStripHeight = 54;
constexpr int16_t kDrawModeCellStep = 52;

// The mode whose cell lies under a horizontal position in the strip, 0 to 2.
int16_t draw_mode_at(int16_t h);
// The strip's screen rectangle for its anchor (the strip's bottom left), moved onto the desktop
// when part of it lies off it.
ShortRect draw_mode_strip_rect(ShortPoint anchor);
// With a current edit area, opens the strip above the lower left corner of its view and follows
// the pointer until the release; the mode under it (0 when it never moved) becomes the draw mode,
// recorded. Nothing without an edit area.
void choose_selection_draw_mode();
