// The ring that marks the chosen cell of the content grids: drawn by inverting, so drawing it
// twice takes it away again.
#pragma once

#include "ShortRect.h"

// Inverts four 2-pixel bars just outside the rectangle (left, bottom, right, top) in the current
// port.
void invert_selection_ring(const ShortRect& r);
