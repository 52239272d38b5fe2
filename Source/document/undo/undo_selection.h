// Trading the selection state an undo record saved with the document's.
#pragma once

#include "document/undo/undo_record.h"

// The record's saved frisket list and selection flags trade places with the target's; the
// restored friskets are traced into the outline (trace_mask, or a layer record that is not a
// stroke) or rendered into the selection mask. refresh_flags saves the document's marquee and
// draw-mode flags into the record first.
void exchange_selection_undo_state(UndoRecord* record, bool trace_mask, bool refresh_flags);
// The selection in force once a step was applied, when it has no paths (a rectangle, the whole
// canvas, a pixel mask), shows its marquee and restricts painting as that state did: the empty
// path list given back is no sign that nothing is selected. marquee and draw_mode are the flags
// the record kept for that state, read before applying it.
void show_selection_without_paths(canvas* c, int16_t marquee, int16_t draw_mode);
// A record whose step switched the selection off puts it back in force, or switches it off
// again, each time it is applied.
void exchange_selection_switch(UndoRecord* record);
