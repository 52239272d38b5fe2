// The outline that follows the pointer while a new rectangle or oval shape is dragged out: drawn
// inverted into the document view, so drawing it again at the same place takes it away, and
// mapped from document coordinates through the view (zoom and rotation included).
#pragma once

#include <cstdint>

#include "document/tree/shape.h"
#include "ShortRect.h"

class BrslEditArea;

// The outline on screen: its document rectangle, and whether one shows. A new drag clears the
// flag, as the outline of an earlier view has gone with its redraw.
struct ShapeDragOutline {
  ShortRect rect;
  int16_t showing = 0;
};
ShapeDragOutline& shape_drag_outline();

// Erases the outline shown (if any), then, unless erase_only, draws the rectangle's outline of
// the shape code and remembers it. Codes other than the rectangle and the oval draw nothing.
void draw_shape_drag_outline(BrslEditArea* area, const ShortRect& rect, bool erase_only, int16_t shape_code);
