// Dragging the selected pixels from a point, as the selection's context menu starts it.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;

// From a point inside the selection, the selected pixels of the current layer (or the canvas)
// float and are dragged from there by the layer adjuster: moved with flag 1, a copy with flag 0.
// Outside the selection nothing happens.
void drag_selection_pixels(BrslEditArea* view, const Vantyr::Brisal::Tools::DocMousePoint& point, int16_t flag);
