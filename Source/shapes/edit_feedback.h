// What a drag of points, handles or segments shows instead of redrawing the layer stack: one
// cubic segment as a polyline and one point's markers (anchor square, and the handles of its
// selected segments with their knobs), drawn into the document window clipped to the edit area.
// In XOR drawing the same piece twice erases it; otherwise the preference colours are used.
// Interface thread only.
#pragma once

#include "document/tree/FixedPoint.h"
#include "shapes/ShapeControlPoint.h"

class BrslEditArea;

// The segment from start to next (start's anchor and two controls, next's anchor).
void draw_segment_feedback(BrslEditArea* area, const ShapeControlPoint& start, const ShapeControlPoint& next, bool xor_mode);
void draw_segment_feedback_at(BrslEditArea* area, const ShapeControlPoint* start, const ShapeControlPoint* next,
                              bool xor_mode);
// Continues the current feedback polyline to the 16.16 window point inside the clip rectangle.
void clipped_line_to(const FixedPoint& window_point);
// before: the point preceding this one in its contour, or null.
void draw_point_feedback(BrslEditArea* area, const ShapeControlPoint& point, const ShapeControlPoint* before,
                         bool xor_mode);
