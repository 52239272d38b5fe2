// The single-precision point, rectangle and six-term matrix of the text engine. A rectangle is
// empty when right < left or bottom < top; the empty rectangle of every union starts as
// (1e38, 1e38, -1e38, -1e38), so a union with it yields the other rectangle.
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "shapes/raster/int_rect.h"

struct FixedAffine;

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
  // Minima and maxima of the sides, without an emptiness test: the empty start rectangle is
  // the identity.
  void Union(const FloatRect& other);
  // Grows the rectangle to take in the point.
  void Include(float x, float y);
  // Moves every side inward by (dx, dy): negative values outset. An empty rectangle stays, and
  // the answer is then true.
  bool Inset(float dx, float dy);
  // An empty rectangle is left alone.
  void Offset(float dx, float dy);
  void Offset(FloatPoint v) { Offset(v.x, v.y); }
  // The smallest whole-pixel rectangle holding this one.
  IntRect RoundOut() const;
  // Floors of left and top, ceilings of right and bottom, each cut to 16 bits as the stored
  // rectangles of documents keep them.
  void RoundOut(LongRect* out) const;
  // Left-top, right-top, right-bottom, left-bottom.
  void GetCorners(FloatPoint* lt, FloatPoint* rt, FloatPoint* rb, FloatPoint* lb) const;
  void LeftTop(FloatPoint* p) const { *p = FloatPoint{left, top}; }
  void RightTop(FloatPoint* p) const { *p = FloatPoint{right, top}; }
  void RightBottom(FloatPoint* p) const { *p = FloatPoint{right, bottom}; }
  void LeftBottom(FloatPoint* p) const { *p = FloatPoint{left, bottom}; }
  void SetLeftTop(FloatPoint p) { left = p.x, top = p.y; }
  void SetRightTop(FloatPoint p) { right = p.x, top = p.y; }
  void SetRightBottom(FloatPoint p) { right = p.x, bottom = p.y; }
  void SetLeftBottom(FloatPoint p) { left = p.x, bottom = p.y; }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct FloatAffine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  FloatPoint Apply(FloatPoint p) const;
  void Apply(FloatPoint* p) const { *p = Apply(*p); }
  // The bounds of the rectangle's four mapped corners; an empty rectangle stays as it is.
  FloatRect MapBounds(const FloatRect& r) const;
  void MapBounds(FloatRect* r) const { *r = MapBounds(*r); }
  // The linear scale sqrt(ad - bc), for maps that keep the orientation.
  float Scale() const;
  void Translate(FloatPoint v) {
    tx += v.x;
    ty += v.y;
  }
  void GetTerms(float* a_, float* b_, float* c_, float* d_, float* tx_, float* ty_) const;
  // Each term from a 16.16 value.
  void SetFixed(int32_t a_, int32_t b_, int32_t c_, int32_t d_, int32_t tx_, int32_t ty_);
  // The same map as the fixed one, its origin folded into the translation.
  void SetFromFixedAffine(const FixedAffine& m);
};
