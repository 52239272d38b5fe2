// The last pass of the underpainting: the picture fades to the paper towards its border. The kept
// area is an inset rectangle, oval or jagged rectangle (or the user's selection when there is
// one); its edge is feathered and everything outside it cleared, to the paper colour on the
// canvas and to transparency on a layer.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class canvas;

struct OutlinePoint {
  double x = 0;  // column
  double y = 0;  // row
};

// The inset of the kept area: a quarter of the edge amount times the smaller side.
int16_t underpainting_edge_inset(double edge_amount, int16_t width, int16_t height);

// The pass on the current canvas and its current target; the answer of the progress's cancel
// check (false without progress). The selection is left as it was.
bool apply_edge_effect(bool show_progress, bool had_selection);

// The jagged outline of the inset rectangle: the corners with ten jitter points on each side.
std::vector<OutlinePoint> jagged_outline(const ShortRect& inset, int16_t h);
void jag_outline_sides(std::vector<OutlinePoint>& points, int16_t h);
// n points between points[start] and points[start + 1], each displaced across the side by up to
// half the amplitude along the direction.
void insert_jitter_points(std::vector<OutlinePoint>& points, int n, int start, int16_t amplitude, int dx, int dy);

class shape;
// A free shape's code: the outline made from points.
inline constexpr int16_t kOutlineShapeCode = 100;
// A closed polygon shape through the points (the last repeating the first), its sides straight;
// not in the canvas's layers. Null when memory is short or there are fewer than two points.
shape* make_outline_shape(canvas* c, const std::vector<OutlinePoint>& points);
// The jagged outline of the inset becomes the canvas's selection; false when it could not.
bool select_jagged_outline(canvas* c, const ShortRect& inset, int16_t h);
