// Windows being dragged snap to the edges around them: the frame window's client area, the
// monitors and the palettes that are shown.
#pragma once

#include <cstdint>

#include "win32_types.h"

// The distance within which an edge snaps.
constexpr int32_t kWindowSnapDistance = 16;

// proposed: the window's rectangle the drag would give (screen), moved in place so that its
// edges snap; the cursor's offset in the window is taken at the first call of a drag and kept.
// With end set the drag is over and the offset is forgotten (proposed may be null then).
void snap_moving_window(RECT* proposed, int32_t cursor_h, int32_t cursor_v, bool end);
