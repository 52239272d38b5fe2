// Rubber-band lines drawn by inverting: drawing the same line again erases it.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;

// A rectangle band on screen: each drag that shows one keeps its own, so that erasing one never
// inverts another's lines.
struct RectBandState {
  uint8_t shown = 0;   // 1 while the band is on screen
  ShortRect drawn{};   // document pixels, as drawn last
  uint8_t phase = 0;   // 0 to 7, moved on with every drawing
};

// The line between two document points (whole pixels), in the edit area's window.
void draw_lasso_segment(BrslEditArea* area, ShortPoint from, ShortPoint to);

// A rectangle of window coordinates framed inverted in the window the pointer record names.
void frame_xor_rect(const Vantyr::Brisal::Tools::DocMousePoint& point, const ShortRect& r);

// Drawing into the area's window, clipped to its content; the pen and clip are put back after.
void draw_in_edit_area(BrslEditArea* area, const std::function<void()>& draw);
// The four edges of a document rectangle in the window with the current pen; the right and
// bottom ones on the last pixel column and row inside it.
void draw_rect_edges(BrslEditArea* area, const ShortRect& r);
// The band shown in state erased; then, unless erase_only, the rectangle (document pixels)
// drawn inverted as the band.
void draw_rect_band(BrslEditArea* area, RectBandState& state, const ShortRect& rect, bool erase_only);

// The rectangle and oval selection tools' band (its state is the program's one).
void draw_selection_band(BrslEditArea* area, const ShortRect& rect, bool erase_only);
RectBandState& selection_band_state();
