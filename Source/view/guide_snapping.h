// Snapping a window point to a document's guides: a coordinate within 6 window pixels of a guide
// is moved onto it (vertical guides take the horizontal coordinate, horizontal guides the
// vertical one), when the guides are shown and snapping to them is on.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

class canvas;

constexpr int16_t kGuideSnapReach = 6;

// True when the canvas's guides are shown and the pointer snaps to them.
bool guides_snap(const canvas* c);
// Moves the window point onto the nearest guide of each direction within the reach.
void snap_point_to_guides(const canvas* c, ShortPoint* window_point);
