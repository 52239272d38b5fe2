// Affine records, integer rectangles and fixed-point vectors of the rasteriser.
#include <gtest/gtest.h>

#include "shapes/raster/affine.h"
#include "shapes/raster/int_rect.h"

namespace {

// Compares affine mapping, 16.16 vector arithmetic and integer rectangle operations with results
// worked out by hand. Most operations write into the rectangle or point they are given, so several
// tests pass one call's result on to the next and depend on the order of the calls. Rectangles are
// listed as left, top, right, bottom, and each side is compared separately so that a failure shows
// which one is off.
void expect_rect(const IntRect& r, int32_t l, int32_t t, int32_t rr, int32_t b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rr);
  EXPECT_EQ(r.bottom, b);
}

TEST(AffineTransform, RectangleBoundsUnderIdentityRotationAndInversion) {
  AffineTransform identity;
  IntRect r{0, 0, 10, 20};
  transform_rect_bounds(identity, r);
  expect_rect(r, 0, 0, 10, 20);
  AffineTransform quarter;
  // These coefficients map (x, y) to (-y, x), so the 10 by 20 rectangle turns into x from -20 to 0
  // and y from 0 to 10.
  init_affine(quarter, 0, 0x10000, -0x10000, 0, 0, 0);
  transform_rect_bounds(quarter, r);
  expect_rect(r, -20, 0, 0, 10);
  // Right is less than left, so the rectangle comes back unchanged instead of being rotated.
  IntRect inverted{5, 5, 4, 9};
  transform_rect_bounds(quarter, inverted);
  expect_rect(inverted, 5, 5, 4, 9);
}

TEST(AffineTransform, PointsRoundToNearestWithTiesToEvenOnEveryPath) {
  AffineTransform half;
  init_affine(half, 0x8000, 0, 0, 0x8000, 0, 0);
  FixedPoint p{3, 5};
  transform_point(half, p);
  EXPECT_EQ(p, (FixedPoint{2, 2}));  // 1.5 → 2, 2.5 → 2
  // The general path rounds the same way.
  AffineTransform sheared;
  // The off-diagonal terms of 1 rule out the scale-only case, and with y = 0 they add nothing to
  // x: 5 * 0.5 = 2.5, a tie that goes to the even 2.
  init_affine(sheared, 0x8000, 1, 1, 0x8000, 0, 0);
  FixedPoint q;
  transform_point_to(sheared, FixedPoint{5, 0}, q);
  EXPECT_EQ(q.x, 2);
  // Translation alone adds without rounding; translate_affine moves the offsets.
  AffineTransform moved;
  translate_affine(moved, FixedPoint{7, -3});
  FixedPoint big{0x7FFF0000, -0x7FFF0000};
  transform_point(moved, big);
  EXPECT_EQ(big, (FixedPoint{0x7FFF0007, -0x7FFF0003}));
  // Products of two large terms are formed exactly.
  AffineTransform scale;
  init_affine(scale, 0x7FFFFFFF, 0, 0, 0x10000, 0, 0);
  // 0x7FFFFFFF * 0x10000 needs 47 bits before it is shifted back, so a 32-bit intermediate would
  // lose the result.
  FixedPoint one{0x10000, 1};
  transform_point(scale, one);
  EXPECT_EQ(one.x, 0x7FFFFFFF);
}

TEST(FixedPointVectors, ArithmeticLengthCrossAndNormalising) {
  FixedPoint d;
  EXPECT_EQ(fixed_point_add(d, {1, 2}, {3, 4}), (FixedPoint{4, 6}));
  EXPECT_EQ(fixed_point_subtract(d, {1, 2}, {3, 5}), (FixedPoint{-2, -3}));
  fixed_point_scale(FixedPoint{3, -5}, d, 0x8000);
  EXPECT_EQ(d, (FixedPoint{2, -2}));
  EXPECT_EQ(fixed_point_cross({0x20000, 0}, {0, 0x30000}), 0x60000);
  EXPECT_EQ(fixed_point_length({3, 4}), 5);
  const struct {
    FixedPoint in, out;
  } cases[] = {{{0, -5}, {0, -0x10000}}, {{3, 4}, {0x999A, 0xCCCD}}, {{0, 0}, {0, 0}}, {{-7, 0}, {-0x10000, 0}}};
  // For {3, 4} the unit vector is 0.6, 0.8, which is 39321.6 and 52428.8 in 16.16, rounded to
  // 0x999A and 0xCCCD. A zero vector has no direction and stays zero.
  for (const auto& k : cases) {
    FixedPoint p = k.in;
    fixed_point_normalize(p);
    EXPECT_EQ(p, k.out) << k.in.x << "," << k.in.y;
  }
}

TEST(IntRect, WidthHeightScaleAndEnclosing) {
  EXPECT_EQ(int_rect_height(IntRect{0, 10, 0, 5}), 0);
  const IntRect thin{3, 0, 3, 0};
  EXPECT_EQ(int_rect_width(thin), 0);
  // Zero width does not count as empty here; a side has to be inverted, as in the intersection
  // result further down.
  EXPECT_FALSE(int_rect_empty(thin));
  IntRect r{10, 10, 20, 30};
  int_rect_scale_about_centre(r, 0x20000);
  expect_rect(r, 5, 0, 25, 40);
  IntRect enclosing;
  fixed_rect_enclosing(IntRect{0x18000, -0x8000, 0x20000, 0x10001}, enclosing);
  expect_rect(enclosing, 1, -1, 2, 2);
}

TEST(IntRect, SetsInToolboxOrderAndCombines) {
  IntRect r;
  // The arguments come as top, left, bottom, right, unlike the field order of IntRect.
  int_rect_set(r, 1, 2, 3, 4);
  expect_rect(r, 2, 1, 4, 3);
  EXPECT_TRUE(int_rect_disjoint(IntRect{0, 0, 10, 10}, IntRect{10, 0, 20, 10}));
  EXPECT_FALSE(int_rect_disjoint(IntRect{0, 0, 10, 10}, IntRect{9, 9, 20, 20}));
  IntRect u = kEmptyUnionStart;
  int_rect_union(u, IntRect{2, 3, 4, 5});
  expect_rect(u, 2, 3, 4, 5);
  IntRect i{0, 0, 5, 5};
  int_rect_intersect(i, IntRect{10, 10, 20, 20});
  expect_rect(i, 10, 10, 5, 5);
  EXPECT_TRUE(int_rect_empty(i));
  EXPECT_TRUE(int_rect_within(u, u));
  EXPECT_FALSE(int_rect_within(IntRect{0, 0, 5, 5}, IntRect{1, 0, 5, 5}));
  // Narrowing keeps the low 16 bits, so 0x10005 becomes 5 and is not clamped.
  const ShortRect s = int_rect_to_short_rect(IntRect{0x10005, -1, 7, 8});
  EXPECT_EQ(s.left, 5);
  EXPECT_EQ(s.top, -1);
  EXPECT_EQ(s.bottom, 8);
  EXPECT_EQ(s.right, 7);
}

TEST(IntRect, InsetAndOffsetLeaveAnEmptyRectangleAlone) {
  IntRect empty{5, 0, 4, 10}, thin{5, 0, 5, 10};
  int_rect_inset(empty, -1, -1);
  int_rect_offset(empty, 3, 3);
  expect_rect(empty, 5, 0, 4, 10);
  int_rect_inset(thin, -1, 2);
  expect_rect(thin, 4, 2, 6, 8);
  int_rect_offset(thin, 3, -2);
  expect_rect(thin, 7, 0, 9, 6);
}

}  // namespace
