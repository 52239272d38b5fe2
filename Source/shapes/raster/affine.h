// The six-term affine record and the fixed-point point and vector operations that the outline,
// glyph and shape code share. Plain values: nothing here allocates, fails or keeps state.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "shapes/raster/int_rect.h"

// x' = nearest((a·x + c·y) / 65536) + tx, y' = nearest((b·x + d·y) / 65536) + ty; a to d are
// 16.16 multipliers, tx and ty are in the units of the coordinates mapped.
struct AffineTransform {
  int32_t a = 0x10000;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0x10000;
  int32_t tx = 0;
  int32_t ty = 0;
};

// v rounded to the nearest integer with ties to even, after rounding it to double precision:
// the rounding of every product in this kit (none of them truncates).
int32_t fixed_nearest(long double v);

void init_affine(AffineTransform& t, int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty);
void translate_affine(AffineTransform& t, const FixedPoint& p);
void transform_point(const AffineTransform& t, FixedPoint& p);
void transform_point_to(const AffineTransform& t, const FixedPoint& source, FixedPoint& destination);
// The bounds of the four mapped corners; an empty rectangle is left as it is.
void transform_rect_bounds(const AffineTransform& t, IntRect& r);

FixedPoint& fixed_point_add(FixedPoint& destination, const FixedPoint& p, const FixedPoint& q);
FixedPoint& fixed_point_subtract(FixedPoint& destination, const FixedPoint& p, const FixedPoint& q);
// destination = point × factor (16.16).
void fixed_point_scale(const FixedPoint& point, FixedPoint& destination, int32_t factor);
// The 16.16 cross product p.x·q.y − p.y·q.x.
int32_t fixed_point_cross(const FixedPoint& p, const FixedPoint& q);
// In the point's own units.
int32_t fixed_point_length(const FixedPoint& p);
// To length 1.0 (0x10000); (0, 0) is left as it is.
void fixed_point_normalize(FixedPoint& p);
