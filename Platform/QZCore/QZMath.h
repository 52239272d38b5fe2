// Small maths of the core library.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"

// 1/sqrt(x) in double precision: a single-precision estimate refined by `iterations` Newton
// steps y <- y * (1.5 - half * x * y * y). x below eps is taken as eps, so 0 and negative
// numbers give a large finite value instead of infinity or NaN.
double sqrtinv_(double x, double eps, double half, int32_t iterations);

struct TQZRect {
  // Left and top edges are inside, right and bottom edges outside.
  static bool PtInside(const LongRect& rect, const LongPoint& point);
};
