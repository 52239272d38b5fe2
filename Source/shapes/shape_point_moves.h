// The keyboard nudge of shapes while a path tool is current: the selected shapes' points move.
#pragma once

#include "document/tree/FixedPoint.h"

class BrslEditArea;

// Every selected shape of the edit area's canvas moves by offset (16.16 document pixels), its
// handles and bounds with it, and the view is drawn again.
void move_selected_path_points(BrslEditArea* area, FixedPoint offset);
