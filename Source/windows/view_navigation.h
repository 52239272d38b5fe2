// What the view tools ask of a document's view: scrolling by window pixels, and zooming in or
// out to the next zoom level about a point.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;

// Scrolls by whole window pixels (the image moves by -dh, -dv) through the edit area's scroll;
// nothing when both are 0.
void scroll_view_by(BrslEditArea* area, int16_t dv, int16_t dh);
// After a scroll: the tool hides its feedback in the front view, and the view is repainted.
void refresh_view_after_scroll(BrslEditArea* area);
// The next zoom step in (or out), keeping the pointer's document point where it is in the
// window.
void zoom_view_at_point(Vantyr::Brisal::Tools::DocMousePoint& point, bool zoom_in);
