// What a document view does for the tools around their events: the tool-changed notice that
// starts the edit area's ghost timer again, and the modal drag that tools follow from a press.
#pragma once

#include <functional>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;

// The tool changed: the edit area's brush-ghost timer starts again.
void edit_area_tool_changed(BrslEditArea* area);

// A modal drag from the press: waits for each move of the pointer until the button is released,
// calling step (when given) with the window point after every wait, the release's included;
// returns the window point of the release. A point without a window returns its own point.
ShortPoint follow_view_drag(Vantyr::Brisal::Tools::DocMousePoint& point,
                            const std::function<void(ShortPoint window_point, bool released)>& step = {});
// The press's window point.
ShortPoint press_window_point(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The rectangle spanned by two points.
ShortRect rect_between(ShortPoint a, ShortPoint b);
