// Moving a shape's points: every anchor with the handles it has, in the shape and its subpaths.
#pragma once

#include <cstdint>

class cruiser;

// (dh, dv) in the shape's point units (16.16); the bounds follow.
void offset_shape_points(cruiser* item, int32_t dh, int32_t dv);
