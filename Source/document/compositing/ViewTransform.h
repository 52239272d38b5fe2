// A view's mapping between window and document coordinates, and the conversions every view of a
// canvas uses. Whole pixels are taken from 16.16 by adding 15 and dropping the fraction, so a
// value up to 15/65536 short of a pixel counts as that pixel.
#pragma once

#include <array>
#include <cstdint>

#include "document/compositing/FixedAffine.h"
#include "ShortPoint.h"
#include "ShortRect.h"

struct ViewTransform {
  FixedAffine window_to_doc;
  FixedAffine doc_to_window;
};

int16_t fixed_to_pixel(int32_t v);

// Document point a shown at window point b, zoom s (16.16) and rotation m (four 16.16 values).
// Each product and quotient goes through single precision before it is stored.
void build_view_transform(ViewTransform& t, FixedPoint a, FixedPoint b, int32_t s,
                          const int32_t m[4]);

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
