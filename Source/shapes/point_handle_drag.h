// The direct selection's first try on every press: dragging one anchor, or one direction handle
// of a point whose segment is selected. An anchor drag moves the point with its two handles and
// is recorded as "control_point_move"; a handle drag turns the opposite handle with it while the
// point is smooth (Shift: the exact mirror; Ctrl first turns the corner bit over) and is
// recorded as "control_point_wing_change".
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

// Point and handle drags ignore the pointer until it has gone this far from the press or this
// many ticks have passed.
constexpr int32_t kDragSlopPixels = 7;
constexpr uint32_t kDragSlopTicks = 30;

// 1 when it dragged; 0 when nothing is under the press, or the press is on an anchor that is
// already selected or held with Shift: the caller then changes the selection itself.
int16_t drag_point_or_handle(Vantyr::Brisal::Tools::DocMousePoint& event);
// The Info palette's pointer readout, in whole pixels; nothing when the point is the one shown.
void show_info_palette_point(const LongPoint& point);
// Whether a pointer position at the window point counts yet, the press having been at press.
bool past_drag_slop(uint32_t press_ticks, ShortPoint press, ShortPoint window);
