// The rectangle a drag spans when it keeps a width-to-height ratio: the rectangle and oval
// selection tools (a square with Shift) and the crop tool (its ratio setting).
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

// From the anchor towards the point, each distance limited so that the far edge stays inside the
// bounds less the margin, then shrunk to the aspect (width / height): a rectangle from the anchor
// to the far corner, or, from the centre, mirrored about the anchor.
void constrain_rect_to_aspect(ShortPoint anchor, ShortPoint point, const ShortRect& bounds, int16_t margin, double aspect,
                              bool from_centre, ShortRect* out);
