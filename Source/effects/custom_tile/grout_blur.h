// Softening of the custom tile grout: one pass replaces every boundary pixel by a cone-weighted
// average of its neighbours within the radius; tile pixels keep their colour. With grout on the
// grout-coloured pixels join the average, with it off only tile pixels count, so the tiles grow
// into the grout.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/custom_tile/tile_boundary_bitmap.h"

class picture;

// The weight of (dx, dy) in a pass of radius r: 255 at the centre falling to 0 at r + 1.
int32_t grout_blur_weight(int32_t dx, int32_t dy, int32_t radius);

// One pass over rect of the picture's colour; quiet runs without progress or cancel.
void blur_grout_pass(picture* p, const ShortRect& rect, int32_t radius, const uint8_t* bitmap, bool quiet);
