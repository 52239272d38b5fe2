// The crop tool on the document: a press drags a new crop rectangle, or one of the rectangle's
// corners or edges (the opposite side held), or, inside it, crops; a rubber band follows the drag
// and, while the tool waits, the rectangle's marquee marches.
#pragma once

#include "tools/DocMousePoint.h"

class BrslEditArea;

void crop_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
// The XOR rubber band of the crop rectangle: the last one drawn is erased, and unless final the
// rectangle is drawn anew.
void draw_crop_outline(BrslEditArea* area, bool final);
// One step of the marching marquee, at most every 4 ticks, while the crop tool is current.
void animate_crop_marquee(BrslEditArea* area);
// The marquee is on the screen.
bool crop_marquee_shown(BrslEditArea* area);
