// The curve form of a path: rebuilding its polygon from the bezier control records, and the box
// that the curves span.
#pragma once

#include "QZLongRect.h"
#include "ShortRect.h"

class BrslEditArea;
struct Frisket;

// Rebuilds the polygon of the path and of every member below it from their control records (a
// group only through its members; a path without control records is left as it is, members
// included). Closed always: the last segment runs back to the first anchor. Nonzero on success,
// 0 when the polygon could not be grown (the old one is kept).
int flatten_path_outlines(Frisket* path);
// The box of the anchors and controls; an open path leaves out its closing segment.
void compute_path_curve_bounds(const Frisket& path, LongRect& out);
// The window rectangle of the view that the curve form covers, grown by 4 pixels on every side.
// True, with the rectangle left as it was, when the path has no curve records or an empty box.
bool path_curve_window_rect(const BrslEditArea& area, const Frisket& path, ShortRect& out);
// Thins a closed outline: a point that lies within the tolerance (a quarter of a pixel when
// coarse, a sixteenth otherwise) of the line through its neighbours goes. The closing point stays
// a copy of the first; an outline is never thinned below a triangle.
void simplify_frisket_outline(Frisket* path, bool coarse);
