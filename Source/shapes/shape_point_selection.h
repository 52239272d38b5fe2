// Which control points of a shape are selected for the point-editing tools: a bit of each
// point record's flags.
#pragma once

#include <cstdint>

class cruiser;

constexpr uint32_t kShapePointSelected = 0x1;

// Every point of the shape, or of every shape inside a group, becomes selected; the item's area
// is drawn again. Nothing for other items.
void select_all_shape_points(cruiser* item);
