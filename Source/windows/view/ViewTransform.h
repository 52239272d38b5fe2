// The mapping between a document view's window coordinates and its document coordinates, in
// both directions. Only Build writes one: the two affines are each other's inverse because they
// come from the same centres, zoom and (orthonormal) rotation.
//
// A 16.16 value becomes a 16-bit pixel by floor((v + 15) / 65536): a value at most 15/65536
// short of an integer counts as that integer. A mapped rectangle's bounds get +1 on bottom and
// right after that rounding.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "windows/view/FixedAffine.h"

struct ViewTransform {
  FixedAffine toDocument;
  FixedAffine toWindow;

  // docCentre is shown at viewCentre (both 16.16), zoom 16.16, rotation {m0, m1, m2, m3} the
  // view's 2 by 2 matrix [[m0, m1], [m2, m3]].
  void Build(const FixedPoint& docCentre, const FixedPoint& viewCentre, int32_t zoom, const int32_t rotation[4]);

  void WindowPointToDocFixed(ShortPoint in, FixedPoint& out) const;
  void WindowPointToDoc(ShortPoint in, ShortPoint& out) const;
  void WindowFixedToDocFixed(const FixedPoint& in, FixedPoint& out) const;
  void WindowVectorToDoc(const FixedPoint& in, FixedPoint& out) const;
  void WindowRectToDocBounds(const ShortRect& in, ShortRect& out) const;
  void DocPointToWindowFixed(ShortPoint in, FixedPoint& out) const;
  void DocPointToWindow(ShortPoint in, ShortPoint& out) const;
  void DocFixedToWindowPoint(const FixedPoint& in, ShortPoint& out) const;
  void DocFixedToWindowFixed(const FixedPoint& in, FixedPoint& out) const;
  void DocVectorToWindow(const FixedPoint& in, FixedPoint& out) const;
  // Corners (left, top), (right, top), (left, bottom), (right, bottom).
  void DocRectToWindowCorners(const ShortRect& in, FixedPoint out[4]) const;
  void DocRectToWindowBounds(const ShortRect& in, ShortRect& out) const;
};

// The pixel rounding of every 16.16 to 16-bit conversion of the views.
int16_t fixed_to_pixel(int32_t v);
// 16-bit bounds of four 16.16 points, bottom and right exclusive.
ShortRect corners_to_bounds(const FixedPoint corners[4]);
// The 32-bit rectangle {top, left, bottom, right} of the minima and maxima, unrounded.
struct LongBounds {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};
LongBounds corners_to_long_bounds(const FixedPoint corners[4]);
