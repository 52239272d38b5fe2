// The rulers as handles: a press in the top ruler drags out a new vertical guide or grabs one by
// its marker (the left ruler does the same for horizontal guides), a double click on a marker
// opens the guide dialog, Option-clicking a ruler opens the ruler options, and the corner box
// drags the ruler origin (a double click there resets it). Every drag runs its own loop of
// waiting for mouse changes until the button goes up; inverted feedback follows the pointer.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
struct Guide;

// Cursors while a vertical guide, a horizontal guide or the origin is dragged.
constexpr int32_t kVerticalGuideCursor = 149;
constexpr int32_t kHorizontalGuideCursor = 150;
constexpr int32_t kRulerOriginCursor = 216;
// Ticks after a press in the corner box during which the pointer's moves are ignored.
constexpr uint32_t kOriginDragDelayTicks = 30;

// A press in the view outside the image while the rulers are shown.
void track_ruler_click(const Vantyr::Brisal::Tools::DocMousePoint& press);
// A new guide dragged out of a ruler from the pressed coordinate along it, filed in its ring
// when the button goes up; null when the rulers or guides are hidden or memory is short.
Guide* drag_new_guide(BrslEditArea* area, int16_t coordinate, bool vertical, const ShortRect& ruler);
// The guide's position from the pointer's window coordinate (snapped to ruler ticks when that
// is on).
void move_guide_to_pointer(BrslEditArea* area, Guide* guide, bool vertical, int16_t coordinate);
// Draws or erases (they invert) the guide's line and its marker in the ruler.
void toggle_guide_feedback(BrslEditArea* area, const Guide* guide, bool vertical, const ShortRect& ruler);
// Draws or erases the crosshair through the ruler origin.
void toggle_origin_crosshair(BrslEditArea* area);
