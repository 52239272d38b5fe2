// Pop-up windows of the palettes: a frameless window in front of all others at a screen
// rectangle, shown at once.
#pragma once

#include "ShortRect.h"

struct TbxWindowRecord;

// Null when none opens.
TbxWindowRecord* open_popup_window(const ShortRect& screen_rect);
void close_popup_window(TbxWindowRecord* window);
