// The eight handles round each marked frisket while the path adjuster is current: where they
// are, drawing them by inversion (twice erases them), and finding the one under the pointer.
// Handles are numbered counter-clockwise from the top-left corner: 0 left-top, 1 left-middle,
// 2 left-bottom, 3 middle-bottom, 4 right-bottom, 5 right-middle, 6 right-top, 7 middle-top.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "document/tree/FixedPoint.h"

class BrslEditArea;
class canvas;
struct Frisket;

constexpr int16_t kFrisketHandleCount = 8;

// Handle k of a 16.16 rectangle (middles are the sums halved, truncated).
FixedPoint frisket_handle_point(const LongRect& bounds, int16_t k);
// The first handle of the rectangle whose open box hx - 2u < x < hx + 3u, hy - 2u < y < hy + 3u
// holds the point (u: document units per window pixel), or -1.
int16_t frisket_bounds_handle_at(const LongRect& bounds, const LongPoint& point, int32_t unit);
// The handle under the 16.16 document point among the marked friskets of the view's canvas
// (walked from the back: the frisket latest in the list wins; a closed group has one set round
// the whole group, an open group's marked members have their own). False without friskets.
bool hit_test_frisket_handles(BrslEditArea* view, const LongPoint& point, int16_t* handle);
// Inverts the eight 5 by 5 squares of the frisket's handles in the window of the handle edit
// area (frisket_edit_state()); the operation form of the frisket walks.
Frisket* invert_frisket_handles(Frisket* f);
// Draws the handles of every marked frisket of the canvas into the view's window, clipped to its
// content (the view becomes the handle edit area).
void invert_marked_frisket_handles(BrslEditArea* view, canvas* c);
