// Ending a canvas's selection: removed for good, or dropped and kept for a reselect.
#pragma once

#include "ShortRect.h"

class canvas;

// Where clearing the canvas's selection resets its mask: the mask bounds of a selection in force,
// the whole canvas when none is recorded.
ShortRect selection_clearing_area(const canvas* c);
// What a command that clears the selection and then writes a new one over `written` changes of
// the mask: the clearing area and `written` together, for its undo step to keep.
ShortRect selection_replacing_area(const canvas* c, const ShortRect& written);
// The marquee area is repainted, the mask reset over the clearing area, the selection flags
// cleared and the friskets freed.
void clear_canvas_selection(canvas* c);
// When the canvas has a selection: it is no longer in force but kept for a reselect.
void drop_selection_for_reselect(canvas* c);
