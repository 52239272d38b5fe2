// The eight handles drawn on a rectangle in a view: the corners and the middles of the edges,
// each a small square around its place. The selection outline's handles are numbered counter-
// clockwise from the top-left corner (0 top-left, 1 left, 2 bottom-left, 3 bottom, 4 bottom-
// right, 5 right, 6 top-right, 7 top).
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;

constexpr int16_t kNoHandle = -1;
// Half the side of a handle's square, in window pixels.
constexpr int16_t kHandleReach = 3;

// The window points of the eight handles of a document rectangle, in the order above.
void rect_handle_points(BrslEditArea* view, const ShortRect& document_rect, ShortPoint out[8]);
// The handle of the eight points whose square holds the window point (the first in order), or
// kNoHandle.
int16_t handle_at(const ShortPoint points[8], ShortPoint window_point);

// The handle of the current canvas's selection outline under the document point; kNoHandle
// while the canvas has no traced outline.
int16_t selection_outline_handle_hit(BrslEditArea* view, int32_t doc_h, int32_t doc_v);
