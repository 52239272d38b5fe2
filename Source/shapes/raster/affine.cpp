/*
 * Does the arithmetic for mapping points and rectangles through a six-term transform, and the
 * small vector operations beside it. Products are formed in long double, scaled back by 65536 and
 * passed through fixed_nearest, so they share one rounding rule; translations are plain integer
 * additions made after rounding.
 */
#include "shapes/raster/affine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "QZMath.h"

int32_t fixed_nearest(long double v) {
  // Extended precision keeps the 62-bit products of two 32-bit terms exact.
  return static_cast<int32_t>(static_cast<int64_t>(std::nearbyint(static_cast<double>(v))));
}

void init_affine(AffineTransform& t, int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
  t = AffineTransform{a, b, c, d, tx, ty};
}

void translate_affine(AffineTransform& t, const FixedPoint& p) {
  // The offset is added after the multipliers have been applied, so it is not itself scaled or
  // rotated.
  t.tx += p.x;
  t.ty += p.y;
}

void transform_point_to(const AffineTransform& t, const FixedPoint& source, FixedPoint& destination) {
  const long double x = source.x, y = source.y;
  // Without cross terms each axis is mapped on its own, and unit multipliers reduce to integer
  // addition. With a = 0x8000 and tx = 10, x = 3 gives 1.5, rounds to 2 and becomes 12.
  if (t.b == 0 && t.c == 0) {
    if (t.a == 0x10000 && t.d == 0x10000) {
      destination = FixedPoint{source.x + t.tx, source.y + t.ty};
      return;
    }
    destination = FixedPoint{fixed_nearest(t.a * x / 65536.0L) + t.tx, fixed_nearest(t.d * y / 65536.0L) + t.ty};
    return;
  }
  destination = FixedPoint{fixed_nearest((t.a * x + t.c * y) / 65536.0L) + t.tx,
                           fixed_nearest((t.b * x + t.d * y) / 65536.0L) + t.ty};
}

void transform_point(const AffineTransform& t, FixedPoint& p) {
  const FixedPoint source = p;
  transform_point_to(t, source, p);
}

void transform_rect_bounds(const AffineTransform& t, IntRect& r) {
  if (int_rect_empty(r)) return;
  const FixedPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  // The bounds start inverted, so the first corner replaces all four sides. All corners are tested
  // because rotation or a negative scale can make any of them the extreme one.
  IntRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const FixedPoint& corner : corners) {
    FixedPoint mapped;
    transform_point_to(t, corner, mapped);
    bounds.left = std::min(bounds.left, mapped.x);
    bounds.right = std::max(bounds.right, mapped.x);
    bounds.top = std::min(bounds.top, mapped.y);
    bounds.bottom = std::max(bounds.bottom, mapped.y);
  }
  r = bounds;
}

FixedPoint& fixed_point_add(FixedPoint& destination, const FixedPoint& p, const FixedPoint& q) {
  // The result is built before it is assigned, so destination may be the same object as p or q.
  destination = FixedPoint{p.x + q.x, p.y + q.y};
  return destination;
}

FixedPoint& fixed_point_subtract(FixedPoint& destination, const FixedPoint& p, const FixedPoint& q) {
  destination = FixedPoint{p.x - q.x, p.y - q.y};
  return destination;
}

void fixed_point_scale(const FixedPoint& point, FixedPoint& destination, int32_t factor) {
  const long double f = factor;
  destination = FixedPoint{fixed_nearest(f * point.x / 65536.0L), fixed_nearest(f * point.y / 65536.0L)};
}

int32_t fixed_point_cross(const FixedPoint& p, const FixedPoint& q) {
  const long double px = p.x, py = p.y;
  // Dividing once by 65536 brings the doubled scale back to 16.16: (1.0, 0) and (0, 1.0) give
  // 0x10000.
  return fixed_nearest((px * q.y - py * q.x) / 65536.0L);
}

int32_t fixed_point_length(const FixedPoint& p) {
  const long double x = p.x, y = p.y;
  return fixed_nearest(std::sqrt(static_cast<double>(x * x + y * y)));
}

void fixed_point_normalize(FixedPoint& p) {
  // Points on an axis get an exact unit length, and (0, 0) returns here, so the reciprocal root
  // below does not see a zero sum.
  if (p.x == 0) {
    if (p.y != 0) p.y = p.y > 0 ? 0x10000 : -0x10000;
    return;
  }
  if (p.y == 0) {
    p.x = p.x > 0 ? 0x10000 : -0x10000;
    return;
  }
  const double x = p.x, y = p.y;
  const double r = sqrtinv_(x * x + y * y, 1e-38, 0.5, 3);
  // For (3, 4) and r = 1/5 the results are 39322 and 52429, which is 0.6 and 0.8 in 16.16.
  p.x = fixed_nearest(r * x * 65536.0);
  p.y = fixed_nearest(r * y * 65536.0);
}
