// The outline a drag out of a palette or a list shows where its item would drop: a 2-pixel frame
// in the 50 % grey, inverted, so that drawing it a second time at the same place erases it.
#pragma once

#include "ShortRect.h"

// In the current port; the pen is the default one again afterwards.
void draw_drop_outline(const ShortRect& rect);
