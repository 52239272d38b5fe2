// A drag of the vector selection with the pointer: the friskets follow the pointer's document
// position from the press until the button comes up.
#pragma once

#include "tools/DocMousePoint.h"

bool frisket_drag_in_progress();
// The drag starts at the point (the frisket tool's press on a selected frisket).
void begin_frisket_drag(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The friskets move by the pointer's document movement since the last position.
void frisket_drag_track(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The last movement, then the drag is over.
void frisket_drag_end(const Vantyr::Brisal::Tools::DocMousePoint& point);
