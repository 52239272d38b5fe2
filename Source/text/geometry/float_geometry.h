// The single-precision point, rectangle and six-term matrix of the text engine. A rectangle is
// empty when right < left or bottom < top; the empty rectangle of every union starts as
// (1e38, 1e38, -1e38, -1e38), so a union with it yields the other rectangle.
#pragma once

#include "shapes/raster/int_rect.h"

struct FloatPoint {
  float x = 0;
  float y = 0;
};

constexpr float kEmptyRectExtent = 1e38f;

struct FloatRect {
  float left = kEmptyRectExtent;
  float top = kEmptyRectExtent;
  float right = -kEmptyRectExtent;
  float bottom = -kEmptyRectExtent;

  static FloatRect Empty() { return FloatRect{}; }
  bool IsEmpty() const { return right < left || bottom < top; }
  void Union(const FloatRect& other);
  // Grows the rectangle to take in the point.
  void Include(float x, float y);
  // Moves every side inward by (dx, dy): negative values outset. An empty rectangle stays.
  void Inset(float dx, float dy);
  // An empty rectangle is left alone.
  void Offset(float dx, float dy);
  // The smallest whole-pixel rectangle holding this one.
  IntRect RoundOut() const;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct FloatAffine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  FloatPoint Apply(FloatPoint p) const;
  // The bounds of the rectangle's four mapped corners.
  FloatRect MapBounds(const FloatRect& r) const;
};
