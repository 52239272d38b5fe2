// Dragging the marked friskets after the press marked them: a grey frame of their window
// rectangles follows the pointer while the friskets move with it; the release records the move
// for undo and for the scripts being recorded.
#pragma once

#include "tools/DocMousePoint.h"

struct Frisket;

// The modal drag from the press to the release. A drag that never moved changes nothing.
void move_friskets_drag(Vantyr::Brisal::Tools::DocMousePoint& point);
// Marks the window area of every marked frisket (members of groups by the member rule) for
// repaint in the front document.
void invalidate_selected_friskets();
// The drag's operation that adds one frisket's window rectangle to the outline region.
Frisket* add_frisket_to_drag_outline(Frisket* f);
// Any marked frisket (by the member rule) takes part in the selection.
bool marked_friskets_active();
// The outline region framed in grey (drawing it twice erases it).
void frame_drag_outline();
// Frames the Selection List's list by inversion (drawn twice it is gone), when the list is known:
// the drop target of a frisket drag.
void frame_selection_list_target();
