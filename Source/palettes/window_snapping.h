// Windows being moved are pulled onto the edges near them: the inside edges of the frame
// window's client area and of every monitor, and the outside edges of every shown palette.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

// The distance within which an edge pulls.
constexpr int32_t kWindowSnapDistance = 16;
// A direction without a candidate yet.
constexpr int32_t kNoSnapCandidate = 65535;

// The nearest pull found so far in each direction over the targets of one snap.
struct SnapBests {
  int32_t h_distance = kNoSnapCandidate;
  int16_t h_offset = 0;
  int32_t v_distance = kNoSnapCandidate;
  int16_t v_offset = 0;
};

// One target: the edges of `target` that pull the rectangle (inside: its own edges from within,
// outside: the edges beside it) update the bests when nearer than them; the rectangle stays.
void snap_rect_to_target(const ShortRect& rect, const ShortRect& target, bool inside, SnapBests* bests);
// Moves the rectangle (screen) onto the nearest edges of all targets; always true.
bool snap_window_rect(ShortRect* rect);

// The procedure the Toolbox layer and the document windows call while a window moves: a call
// with start set forgets the grab offset; otherwise the first call of a move takes the pointer's
// offset in the frame, and every call proposes the frame at that offset from the pointer,
// snapped, in place of the one given.
void palette_drag_hook(ShortRect* frame, ShortPoint pointer, bool start);
// Hands palette_drag_hook to the Toolbox layer for every window drag from now on.
void install_palette_drag_hook();
