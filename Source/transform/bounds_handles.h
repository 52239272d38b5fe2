// The bounding box the view draws around the current layer, or around the selection when the
// canvas itself is current, and the drags of its eight handles. The handles are numbered
// clockwise from the bottom-left corner (0 bottom-left, 1 left, 2 top-left, 3 top, 4 top-right,
// 5 right, 6 bottom-right, 7 bottom).
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class canvas;

// The document rectangle the box is drawn around; false when the view shows none.
bool bounds_box_rect(const canvas* c, ShortRect* out);
// The handle under the window point, or -1.
int16_t bounds_handle_hit(BrslEditArea* view, ShortPoint window_point);
// When the point is on a handle, runs that handle's drag until the button is released (without
// Ctrl the box is scaled about the opposite handle), redraws, sets *result to 0 and returns
// nonzero; 0 when no handle was hit.
int32_t bounds_handle_drag(Vantyr::Brisal::Tools::DocMousePoint point, int32_t* result);
