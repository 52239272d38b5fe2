// The text engine's float rectangle and matrix: mapped bounds, rounding out, insets and the
// conversion from the fixed-point map with its origin.
#include <gtest/gtest.h>

#include <cmath>

#include "text/geometry/float_geometry.h"
#include "windows/view/FixedAffine.h"

namespace {

TEST(FloatAffine, MapsBoundsOfTheFourCornersAndLeavesAnEmptyRectangleAlone) {
  // Maps (x, y) to (10 - y, x), so x from 0 to 4 becomes the vertical extent 0 to 4 and y from 0
  // to 2 the horizontal extent 8 to 10.
  const FloatAffine quarter_turn{0, 1, -1, 0, 10, 0};
  FloatRect r{0, 0, 4, 2};
  quarter_turn.MapBounds(&r);
  EXPECT_FLOAT_EQ(r.left, 8);
  EXPECT_FLOAT_EQ(r.top, 0);
  EXPECT_FLOAT_EQ(r.right, 10);
  EXPECT_FLOAT_EQ(r.bottom, 4);
  FloatRect empty;
  quarter_turn.MapBounds(&empty);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FLOAT_EQ(empty.left, kEmptyRectExtent);
  const FloatAffine stretch{2, 0, 0, 8, 0, 0};
  // One factor stands for both axes: the square root of 2 * 8, not the average 5.
  EXPECT_FLOAT_EQ(stretch.Scale(), 4);
}

TEST(FloatAffine, TheFixedMapsOriginFoldsIntoTheTranslation) {
  // A quarter turn about (3, 5) moved by (1, 2): the origin lands on the translation.
  FixedAffine fixed;
  // Terms are 16.16 fixed point, the last pair being the origin. Folded in, the map is (6 - y, x -
  // 1), which takes (3, 5) to (1, 2) and (4, 5) to (1, 3).
  fixed.Set(0, 0x10000, -0x10000, 0, 1 << 16, 2 << 16, 3 << 16, 5 << 16);
  FloatAffine m;
  m.SetFromFixedAffine(fixed);
  FloatPoint origin{3, 5};
  m.Apply(&origin);
  EXPECT_FLOAT_EQ(origin.x, 1);
  EXPECT_FLOAT_EQ(origin.y, 2);
  FloatPoint p{4, 5};
  m.Apply(&p);
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 3);
  float t[6];
  m.SetFixed(0x8000, 0, 0, 0x18000, -0x10000, 0x28000);
  m.GetTerms(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
  EXPECT_FLOAT_EQ(t[0], 0.5f);
  EXPECT_FLOAT_EQ(t[3], 1.5f);
  EXPECT_FLOAT_EQ(t[4], -1);
  EXPECT_FLOAT_EQ(t[5], 2.5f);
}

TEST(FloatRect, RoundsOutToSixteenBitSidesAndInsetsOnlyWhatIsNotEmpty) {
  LongRect out;
  // Left and top round down, right and bottom round up; a side already whole, such as 1.0, stays.
  FloatRect{0.5f, -0.5f, 1.0f, 2.25f}.RoundOut(&out);
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, -1);
  EXPECT_EQ(out.right, 1);
  EXPECT_EQ(out.bottom, 3);
  FloatRect{0, 0, 40000.5f, 1}.RoundOut(&out);
  // 40000.5 rounds up to 40001, which wraps as a signed 16-bit value to -25535.
  EXPECT_EQ(out.right, 40001 - 65536);

  FloatRect r{0, 0, 2, 2};
  // The result tells whether the rectangle is empty; negative insets grow it, here to (-1, -1, 3,
  // 3).
  EXPECT_FALSE(r.Inset(-1, -1));
  EXPECT_FLOAT_EQ(r.left, -1);
  EXPECT_FLOAT_EQ(r.bottom, 3);
  FloatRect empty;
  EXPECT_TRUE(empty.Inset(-1, -1));
  EXPECT_FLOAT_EQ(empty.left, kEmptyRectExtent);
  // An empty rectangle adds nothing to a union, so the result is the other rectangle itself.
  empty.Union(FloatRect{1, 2, 3, 4});
  EXPECT_FLOAT_EQ(empty.left, 1);
  EXPECT_FLOAT_EQ(empty.bottom, 4);

  FloatPoint lt, rt, rb, lb;
  r.GetCorners(&lt, &rt, &rb, &lb);
  EXPECT_FLOAT_EQ(rt.x, 3);
  EXPECT_FLOAT_EQ(rt.y, -1);
  EXPECT_FLOAT_EQ(lb.x, -1);
  EXPECT_FLOAT_EQ(lb.y, 3);
  r.SetRightBottom(FloatPoint{7, 8});
  r.RightBottom(&rb);
  EXPECT_FLOAT_EQ(rb.x, 7);
  EXPECT_FLOAT_EQ(rb.y, 8);
}

}  // namespace
