// Ending a canvas's selection: removed for good, or dropped and kept for a reselect.
#pragma once

class canvas;

// The marquee area is repainted, the mask reset over the mask bounds, the selection flags
// cleared and the friskets freed.
void clear_canvas_selection(canvas* c);
// When the canvas has a selection: it is no longer in force but kept for a reselect.
void drop_selection_for_reselect(canvas* c);
