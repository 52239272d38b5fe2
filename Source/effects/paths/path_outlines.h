// The curve form of a path: rebuilding its polygon from the bezier control records, and the box
// that the curves span.
#pragma once

#include <cstdint>
#include <functional>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "ShortRect.h"

class BrslEditArea;
struct Frisket;

// Rebuilds the polygon of the path and of every member below it from their control records (a
// group only through its members; a path without control records is left as it is, members
// included). Closed always: the last segment runs back to the first anchor. Nonzero on success,
// 0 when the shared flattening buffers cannot be had or the polygon could not be grown (the old
// one is kept).
int flatten_path_outlines(Frisket* path);
// The box of the anchors and controls; an open path leaves out its closing segment.
void compute_path_curve_bounds(const Frisket& path, LongRect& out);
// The window rectangle of the view that the curve form covers, grown by 4 pixels on every side.
// True, with the rectangle left as it was, when the path has no curve records or an empty box.
bool path_curve_window_rect(const BrslEditArea& area, const Frisket& path, ShortRect& out);
// Inside the closed curve outline and outside all its holes (a hole's own islands count again);
// for a group, inside any member. An open path, one without curve records or without flattening
// buffers holds nothing.
bool path_curve_contains_point(Frisket* path, const LongPoint& point);
// Each flattened edge of every curve segment, open and closed paths alike, with its index within
// the segment. 0 when the path has no curve records or the flattening buffers cannot be had.
using PathCurveEdgeCallback = std::function<void(const LongPoint* from, const LongPoint* to, int16_t index)>;
int for_each_path_curve_edge(int unused, Frisket* path, const PathCurveEdgeCallback& callback);
// Thins a closed outline: a point that lies within the tolerance (a quarter of a pixel when
// coarse, a sixteenth otherwise) of the line through its neighbours goes. The closing point stays
// a copy of the first; an outline is never thinned below a triangle.
void simplify_frisket_outline(Frisket* path, bool coarse);
