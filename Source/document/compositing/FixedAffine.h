// A 2 by 2 matrix, a translation and an origin, all 16.16: maps p to M(p − origin) + translation,
// with x' = m0·x + m2·y and y' = m1·x + m3·y.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

struct FixedAffine {
  int32_t m0 = 0x10000;
  int32_t m1 = 0;
  int32_t m2 = 0;
  int32_t m3 = 0x10000;
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t ox = 0;
  int32_t oy = 0;

  void Set(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t tx_, int32_t ty_, int32_t ox_,
           int32_t oy_);
  FixedPoint Apply(FixedPoint p) const;
  // The matrix alone, without origin and translation.
  FixedPoint ApplyLinear(FixedPoint v) const;
};

// What the mapped point moves by per unit of x (steps[0], steps[1]) and of y (steps[2], steps[3]);
// translation and origin too when asked for.
void fixed_affine_steps(const FixedAffine& a, int32_t steps[4], FixedPoint* translation = nullptr,
                        FixedPoint* origin = nullptr);
// Moves the origin by the offset, so that the offset is taken off points before the matrix.
void fixed_affine_pretranslate(FixedAffine& a, FixedPoint offset);
// The mapping in double precision, without rounding; x and y in 16.16 units.
void fixed_affine_apply_double(const FixedAffine& a, double& x, double& y);
