// Window placement by a screen rectangle: the counterpart of tbx_window_screen_rect.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct TbxWindowRecord;

// Moves and sizes the window so that its rectangle of the given kind (kTbxStructureRect: the
// whole window with its frame; kTbxContentRect: the content) becomes rect, in global
// coordinates. Nothing for a null window or an empty rectangle.
void tbx_set_window_screen_rect(TbxWindowRecord* window, int16_t which, const ShortRect* rect);
