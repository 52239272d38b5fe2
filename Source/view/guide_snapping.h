// Snapping to a document's guides: a pointer near a guide is moved onto it, and a rectangle
// dragged by the pointer is moved so that its edge lies on a guide. Callers ask guides_snap
// first: both apply only while the guides are shown and snapping to them is on.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

class BrslEditArea;
class canvas;

// Window pixels for a point, document pixels for a rectangle: a guide closer than this catches.
constexpr int16_t kGuideSnapReach = 6;

// True when the canvas's guides are shown and the pointer snaps to them.
bool guides_snap(const canvas* c);
// Moves the window point onto the first guide of each direction (in ascending position) that it
// is nearer than the reach to; the point goes through the document mapping in any case.
void snap_point_to_guides(const canvas* c, ShortPoint* window_point);
// While a rectangle (corners in document pixels) is dragged by the pointer held offset_h and
// offset_v inside it from its left and top, moves the window pointer so that the left edge, the
// pointer itself or the right edge (in that order of preference, per guide) lies on a near
// guide; likewise the top edge, the pointer or the bottom edge for horizontal guides.
void snap_rect_to_guides(BrslEditArea* area, ShortPoint* pointer, ShortPoint top_left, ShortPoint bottom_right,
                         int16_t offset_h, int16_t offset_v);
