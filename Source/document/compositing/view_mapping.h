// The canvas views' conversions of points and rectangles between window and document
// coordinates, over the document windows' ViewTransform. A 16.16 result becomes a whole pixel by
// adding 15 and dropping the fraction.
#pragma once

#include <array>
#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "windows/view/ViewTransform.h"

// Document point a shown at window point b, zoom s (16.16) and rotation m (four 16.16 values).
void build_view_transform(ViewTransform& t, FixedPoint a, FixedPoint b, int32_t s, const int32_t m[4]);

FixedPoint view_point_to_doc(const ViewTransform& t, ShortPoint p);
ShortPoint view_point_to_doc_point(const ViewTransform& t, ShortPoint p);
FixedPoint view_vector_to_doc(const ViewTransform& t, FixedPoint v);
FixedPoint view_fixed_to_doc(const ViewTransform& t, FixedPoint p);
// Corners (left, top), (right, top), (left, bottom), (right, bottom).
std::array<FixedPoint, 4> doc_rect_to_view_quad(const ViewTransform& t, const ShortRect& r);
FixedPoint doc_point_to_view_fixed(const ViewTransform& t, ShortPoint p);
ShortPoint doc_point_to_view(const ViewTransform& t, ShortPoint p);
ShortPoint doc_fixed_to_view(const ViewTransform& t, FixedPoint p);
FixedPoint doc_vector_to_view(const ViewTransform& t, FixedPoint v);
FixedPoint doc_fixed_to_view_fixed(const ViewTransform& t, FixedPoint p);

// The enclosing pixel rectangle of four 16.16 points; bottom and right exclusive.
ShortRect quad_bounds_to_rect(const std::array<FixedPoint, 4>& q);
ShortRect doc_rect_to_window_rect(const ViewTransform& t, const ShortRect& r);
ShortRect window_rect_to_doc_rect(const ViewTransform& t, const ShortRect& r);
// The part of a window rectangle that may show the document rectangle area, small enough to be
// taken into document coordinates: far zoomed out a window rectangle stands for more document
// pixels than a rectangle can hold, so there it is cut to the area's window rectangle first
// (zoomed in, the area's window rectangle is the one that would not fit, and the window rectangle
// is kept whole).
ShortRect window_part_showing(const ViewTransform& t, const ShortRect& window, const ShortRect& area);
