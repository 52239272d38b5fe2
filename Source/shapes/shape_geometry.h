// A shape's outline as the shape code walks it: each contour of the shape and of its subpaths
// with its curves flattened, and the bounds that follow from it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "shapes/curve_point.h"
#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class shape;
struct ShapeControlPoint;

// Recomputes the shape's exact bounds (every anchor and flattened curve point of it and its
// subpaths, widened for its stroke and by the tips of mitre joins within the mitre limit), its
// pixel bounds and origin; of its subpaths only the exact bounds, without the stroke. A shape
// without points keeps the inverted empty bounds. Groups are walked into.
void update_object_bounds(cruiser* item);
// Every anchor and both handles of every control point (16.16 x, y), of a shape or of each shape
// of a group at any depth, handed to the visitor to change in place; each shape's closing point
// follows its first and its bounds are recomputed.
void for_each_shape_in_object(cruiser* object, const std::function<void(int32_t* point)>& visit);
// The box of the shape's anchors and handles and its subpaths' (16.16), the area to redraw when
// points or handles move; the shape is marked changed and its thumbnails forgotten. Nothing is
// written for a null shape.
void shape_control_extent(shape* s, LongRect& out);
// The box of the shape's anchors and handles and its subpaths' (16.16), with nothing marked.
LongRect shape_point_bounds(shape& s);
// The window rectangle the shape, its stroke and its handles cover in the canvas's window, grown
// by 4 pixels; false when it gave one, true (nothing) when the shape covers nothing.
bool shape_window_bounds(const canvas& c, cruiser* item, ShortRect& out);
// The shape marked changed and the window and canvas area it covers (handles included) drawn
// again; nothing without a front document window.
void refresh_layer_object_view(shape* s);
// For each selected layer after an attribute change: a shape's bounds recomputed and its area
// redrawn, a group's shapes at every depth; other items are left alone.
void refresh_shape_bounds_and_view(cruiser* item);
// The same without the bounds, for colours, opacities and the fill rule.
void refresh_shape_view_deep(cruiser* item);
// The shape's four paint values by index: fill colour, stroke colour, stroke width, mitre limit.
int32_t shape_paint_value(const shape* item, int16_t index);
// The box of the four control points of the segment leaving p: its anchor and both handles and
// the next point's anchor (16.16).
void segment_control_box(const ShapeControlPoint& p, const ShapeControlPoint& next, LongRect& out);
// Moves every anchor and handle of the shape and its subpaths by the offset (16.16) and the
// shape's own exact bounds with them; the caller sets the pixel bounds and the origin.
void offset_shape(shape* s, const LongPoint& offset);
// The rectangle in whole document pixels covering every selected layer of the current canvas
// (a shape by its exact bounds, rounded outwards); out is left as the last walk made it when
// nothing is selected.
ShortRect& selected_layers_bounds(ShortRect& out);
// The per-layer step of that walk.
void add_to_selected_layers_bounds(cruiser* item);
