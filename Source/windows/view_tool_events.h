// What a document view does for the current tool around its events: the busy test that the
// dispatcher and the brush timer consult, the cursor routine, and the tool-changed notification
// whose one-shot 500 ms brush timer lets a brush tool draw its ghost at the pointer.
#pragma once

#include <functional>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;

// True while the colour pick-up is active or the current tool tracks a drag.
bool view_is_busy();
// The cursor routine at the pointer's present position: outside the edit area's view the plain
// pointer (the tool hides its feedback first); inside, unless the program is busy or the text
// tool is current, the space-bar hand tool is pushed or popped and the current tool sets the
// cursor.
void view_cursor_update(BrslEditArea* area);
// The tool changed: the edit area's brush timer starts again.
void edit_area_tool_changed(BrslEditArea* area);
// The delay of the brush timer, in milliseconds.
constexpr unsigned kBrushTimerMilliseconds = 500;

// A modal drag from the press: waits for each move of the pointer until the button is released,
// calling step (when given) with the window point after every wait, the release's included;
// returns the window point of the release. A point without a window returns its own point.
ShortPoint follow_view_drag(Vantyr::Brisal::Tools::DocMousePoint& point,
                            const std::function<void(ShortPoint window_point, bool released)>& step = {});
// The press's window point.
ShortPoint press_window_point(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The rectangle spanned by two points.
ShortRect rect_between(ShortPoint a, ShortPoint b);
