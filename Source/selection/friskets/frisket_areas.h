// The window area a frisket covers in the front document's view, for repainting after a change
// and for the feedback of the drags that move or reshape friskets.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslEditArea;
class picture;
struct Frisket;

// Room for the handles drawn round an outline, in window pixels.
constexpr int16_t kFrisketAreaMargin = 5;

// The frisket's rectangle in the view's window: the window images of the four corners of its
// bounds (of its curves' box for a curve frisket), right and bottom grown by 1, then grown by
// the margin on every side. False when the frisket has nothing to show (no bounds).
bool frisket_window_rect(BrslEditArea* area, const Frisket* f, ShortRect* out);
// Marks the frisket's window rectangle for repaint in the current edit area: 0 without one, 1
// when the frisket has nothing to show, 2 when an area was marked.
int invalidate_frisket_area(const Frisket* f);
// The areas of the picture's friskets that are not part of the selection, front to back: a tool
// change shows or hides their outlines, while the active ones are drawn by the marquee.
void invalidate_inactive_friskets(picture* p);
