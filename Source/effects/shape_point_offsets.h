// Moving a shape by a 16.16 offset: every anchor with the handles it has, in the shape and its
// subpaths. Align moves shapes with it, and the undo of a shape's move moves it back.
#pragma once

#include <cstdint>

class cruiser;

// (dh, dv) in the shape's point units (16.16); the bounds follow.
void offset_shape_points(cruiser* item, int32_t dh, int32_t dv);
