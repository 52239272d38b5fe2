// New shapes of a canvas from a list of anchor points with their control points: a closed or
// open path that takes the default shape's stroke and fill, becomes the current layer on top
// of the stack, and is noted for undo.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/ShapeControlPoint.h"
#include "ShortRect.h"

class canvas;
class shape;

// A new shape without points, in no list, with the default shape's fill, stroke and style.
shape* new_shape_from_defaults();
// Null when the points (at least one) cannot be stored.
shape* add_shape_to_canvas(canvas* c, const std::vector<ShapeControlPoint>& points, bool open);
// The points of a shape replaced (count + 1 records are stored, the last repeating the first);
// the bounds follow. False without memory (the shape keeps its points).
bool set_shape_points(shape* s, const std::vector<ShapeControlPoint>& points, bool open);
// The shape's own open or closed state applied to its points: which of them a segment leaves.
void set_shape_closed(shape* s, bool closed);
// A straight point: both control points on the anchor (the next point's incoming control is the
// caller's to set).
ShapeControlPoint corner_point(int32_t h, int32_t v);
// The four points of a rectangle (16.16 document units).
std::vector<ShapeControlPoint> rectangle_points(const ShortRect& r);
