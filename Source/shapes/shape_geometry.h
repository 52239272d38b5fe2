// A shape's outline as the shape code walks it: each contour of the shape and of its subpaths
// with its curves flattened, and the bounds that follow from it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "shapes/curve_flattening.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class shape;

// Calls contour with the flattened points (16.16 document units) of every contour of the shape
// and of its subpaths, and whether it is closed. tolerance is in 16.16 units.
void walk_shape_contours(const shape& s, double tolerance,
                         const std::function<void(const std::vector<FlatPoint>&, bool closed)>& contour);
// Recomputes the shape's exact bounds (widened for its stroke), its pixel bounds and origin; of
// its subpaths only the exact bounds. Groups are walked into.
void update_object_bounds(cruiser* item);
// The window rectangle the shape covers in the canvas's window, grown by 4 pixels; false when it
// gave one, true (nothing) when the shape has no outline or empty bounds.
bool shape_window_bounds(const canvas& c, cruiser* item, ShortRect& out);
// The shape's four paint values by index: fill colour, stroke colour, stroke width, mitre limit.
int32_t shape_paint_value(const shape* item, int16_t index);
