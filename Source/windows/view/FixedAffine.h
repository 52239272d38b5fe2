// A general affine map of 16.16 points with a built-in origin: p maps to M(p - origin) +
// translation, each coordinate rounded to the nearest integer (ties to even). The matrix is
// stored column by column: xx and yx are what the x offset contributes to x and y, xy and yy
// what the y offset contributes.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "QZLongRect.h"

struct FixedAffine {
  int32_t xx = 0x10000;
  int32_t yx = 0;
  int32_t xy = 0;
  int32_t yy = 0x10000;
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t ox = 0;
  int32_t oy = 0;

  void Set(int32_t xx_, int32_t yx_, int32_t xy_, int32_t yy_, int32_t tx_, int32_t ty_, int32_t ox_,
            int32_t oy_);
  // Each value whose pointer is given, in field order.
  void Get(int32_t* xx_, int32_t* yx_, int32_t* xy_, int32_t* yy_, int32_t* tx_ = nullptr, int32_t* ty_ = nullptr,
           int32_t* ox_ = nullptr, int32_t* oy_ = nullptr) const;
  // Maps a 16.16 point in place.
  void Apply(FixedPoint& p) const;
  void Map(const FixedPoint& in, FixedPoint& out) const;
  // The matrix alone (no origin, no translation), on a 16.16 vector in place.
  void ApplyLinear(FixedPoint& v) const;
  // Maps in place, unrounded, a point of two doubles holding 16.16-scaled values.
  void ApplyToDoublePoint(double p[2]) const;
  void OffsetOrigin(const FixedPoint& v);
  // sqrt(|det|) as 16.16, rounded to the nearest 1/65536.
  int32_t ScaleFactor() const;
  // A rectangle of 16.16 values becomes the bounding box of its four mapped corners; an inverted
  // one is left as it is.
  void TransformRect(LongRect& r) const;
};
