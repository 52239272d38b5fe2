// Which control points of a shape are selected for the point-editing tools: a bit of each
// point record's flags.
#pragma once

#include <cstdint>

#include "shapes/ShapeControlPoint.h"

class cruiser;

// Every point of the shape, or of every shape inside a group, becomes selected; the item's area
// is drawn again. Nothing for other items.
void select_all_shape_points(cruiser* item);
