// Trading the selection state an undo record saved with the document's.
#pragma once

#include "document/undo/undo_record.h"

// The record's saved frisket list and selection flags trade places with the target's; the
// restored friskets are traced into the outline (trace_mask, or a layer record that is not a
// stroke) or rendered into the selection mask. refresh_flags saves the document's marquee and
// draw-mode flags into the record first.
void exchange_selection_undo_state(UndoRecord* record, bool trace_mask, bool refresh_flags);
// A record whose step switched the selection off puts it back in force, or switches it off
// again, each time it is applied.
void exchange_selection_switch(UndoRecord* record);
