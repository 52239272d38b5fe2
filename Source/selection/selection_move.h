// Moving the selection itself with a selection tool: a press inside it drags the selection mask
// (the selection adjuster, variant 1, drags the canvas's friskets and rasterises them again) by
// the distance the pointer goes before the release.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

// The drag runs to the release inside the call (the release is taken); the result is 0, as the
// view has nothing left to track. A press outside the selection (and, for the adjuster, off
// every frisket) moves nothing.
int32_t start_selection_drag(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t variant);
// Moves the canvas's selection mask (and its marquee) by whole pixels.
void offset_selection_mask(canvas* c, int16_t dh, int16_t dv);
