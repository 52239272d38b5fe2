// Moving the vector selection (the friskets) of a document by a document distance: the
// keyboard nudge and the frisket drag.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

class canvas;

// The canvas has a frisket that is marked or selected, directly or inside a group.
bool canvas_has_marked_frisket(canvas* c);
// Every frisket moves by offset (16.16): the mask is cleared over the selection bounds, the
// friskets are rasterised into it again, the rectangle selection becomes the new mask bounds,
// the mask-selection flag is cleared and the selection bounds are reported. with_frisket_tool:
// the frisket tool is current (its outlines are redrawn by the tool).
void nudge_friskets(canvas* c, FixedPoint offset, bool with_frisket_tool);
