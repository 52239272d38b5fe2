// Dragging the selected pixels from a point, as the selection's context menu starts it.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;

// From a click inside the selection (in its view), the selected pixels of the current layer (or
// the canvas) float and are dragged from there by the layer adjuster: moved with flag 1, a copy
// with flag 0; the view's frisket outlines are hidden first. Outside the selection nothing
// happens.
void float_selection_from_context_menu(const Vantyr::Brisal::Tools::DocMousePoint& click, int16_t flag);
