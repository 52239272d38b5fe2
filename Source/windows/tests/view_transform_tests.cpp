// The view mapping between window and document coordinates: rounding to nearest with ties to
// even, the exact shortcuts, the pixel rounding of +15, bounds with their +1, and Build.
#include <gtest/gtest.h>

#include <cmath>

#include "document/compositing/view_mapping.h"
#include "windows/view/ViewTransform.h"

namespace {

// One whole unit in 16.16 fixed point; kOne / 2 is therefore exactly 0.5, and a raw value of 1 is
// 1/65536.
constexpr int32_t kOne = 0x10000;
// The entries run xx, yx, xy, yy, so the first two are where the x axis goes.
const int32_t kIdentity[4] = {kOne, 0, 0, kOne};

// Takes the document centre first and the window centre second, both as (x, y). The zoom is window
// units per document unit.
ViewTransform built(FixedPoint doc, FixedPoint win, int32_t zoom, const int32_t m[4] = kIdentity) {
  ViewTransform t;
  t.Build(doc, win, zoom, m);
  return t;
}

TEST(FixedAffine, RoundsToNearestWithTiesToEvenAndShortcutsExactly) {
  struct Case {
    const char* what;
    FixedAffine a;
    FixedPoint in, out;
  };
  FixedAffine half;  // axis scale 0.5: 1 and 3 sixty-fourths of a unit land on halves
  // On raw values 1 and 3 this gives 0.5 and 1.5, which go to the even neighbours 0 and 2.
  half.Set(kOne / 2, 0, 0, kOne / 2, 0, 0, 0, 0);
  FixedAffine moved;
  // The origin is subtracted and the translation added: x changes by 7 - 3 = 4 and y by -9 - 5 =
  // -14. The x input lies close to the 32-bit maximum, where single precision would lose the low
  // bits.
  moved.Set(kOne, 0, 0, kOne, 7, -9, 3, 5);
  FixedAffine turned;  // a shear, so the general path runs
  // For (1, 1) each sum is 1 + 0.5 = 1.5, which rounds to 2. Rounding each product on its own
  // would give 1 + 0 = 1.
  turned.Set(kOne, kOne / 2, kOne / 2, kOne, 0, 0, 0, 0);
  FixedAffine scaled_moved;
  scaled_moved.Set(kOne / 2, 0, 0, kOne / 2, 100, 200, 0, 0);
  const Case cases[] = {
      {"0.5 of 1 is a tie, rounded down to even", half, {1, 3}, {0, 2}},
      {"0.5 of -1 and of -3", half, {-1, -3}, {0, -2}},
      {"a pure translation is integer arithmetic", moved, {0x7FFFFFF0, -100}, {0x7FFFFFF4, -114}},
      {"the general path rounds the sum", turned, {1, 1}, {2, 2}},
      {"the axis scale adds the translation after rounding", scaled_moved, {3, 5}, {102, 202}},
  };
  // The in-place form and the one with a separate output must agree on each case.
  for (const Case& c : cases) {
    FixedPoint p = c.in;
    c.a.Apply(p);
    EXPECT_EQ(p, c.out) << c.what;
    FixedPoint q;
    c.a.Map(c.in, q);
    EXPECT_EQ(q, c.out) << c.what;
  }
}

TEST(FixedAffine, LinearExactOriginScaleAndBounds) {
  FixedAffine a;
  a.Set(2 * kOne, kOne / 2, -kOne, 3 * kOne, 10 * kOne, 20 * kOne, kOne, 2 * kOne);
  int32_t xx, yx, xy, yy, tx, oy;
  a.Get(&xx, &yx, &xy, &yy, &tx, nullptr, nullptr, &oy);
  EXPECT_EQ(xx, 2 * kOne);
  EXPECT_EQ(yx, kOne / 2);
  EXPECT_EQ(xy, -kOne);
  EXPECT_EQ(yy, 3 * kOne);
  EXPECT_EQ(tx, 10 * kOne);
  EXPECT_EQ(oy, 2 * kOne);
  FixedPoint v{kOne, 0};
  a.ApplyLinear(v);  // the x column, no origin, no translation
  EXPECT_EQ(v, (FixedPoint{2 * kOne, kOne / 2}));
  FixedPoint p0{5 * kOne, 5 * kOne};
  // Less the origin (1, 2) the point is (4, 3), so x = 2*4 - 3 + 10 = 15 and y = 0.5*4 + 3*3 + 20
  // = 31.
  a.Apply(p0);
  double exact[2] = {5.0 * kOne + 0.25, 5.0 * kOne};
  a.ApplyToDoublePoint(exact);
  // The extra quarter of a raw unit in x survives unrounded: 2 * 0.25 in x and 0.5 * 0.25 in y.
  EXPECT_DOUBLE_EQ(exact[0], p0.x + 0.5);
  EXPECT_DOUBLE_EQ(exact[1], p0.y + 0.125);
  // Moving the origin and the input by the same amount leaves their difference, and so the result,
  // unchanged.
  a.OffsetOrigin({kOne, 0});
  FixedPoint p1{6 * kOne, 5 * kOne};
  a.Apply(p1);
  EXPECT_EQ(p1, p0);

  // |det| of 2 and 3 with a shear of 0.5 each way is 5.75.
  FixedAffine s;
  s.Set(2 * kOne, kOne / 2, kOne / 2, 3 * kOne, 0, 0, 0, 0);
  EXPECT_EQ(s.ScaleFactor(), static_cast<int32_t>(std::nearbyint(std::sqrt(5.75) * kOne)));
  LongRect r{0, 0, 2 * kOne, kOne};
  // The far corner (2, 1) goes to (4.5, 4), which sets the right and bottom edges of the box round
  // all four turned corners.
  s.TransformRect(r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 4 * kOne + kOne / 2);
  EXPECT_EQ(r.bottom, kOne + 3 * kOne);
  // Left is greater than right here, and such a rectangle comes back as it was.
  LongRect inverted{10, 0, 5, 3};
  s.TransformRect(inverted);
  EXPECT_EQ(inverted.left, 10);
  EXPECT_EQ(inverted.right, 5);
}

TEST(ViewTransform, PixelRoundingAddsFifteenAndFloors) {
  struct Case {
    int32_t v;
    int16_t pixel;
  } const cases[] = {
      {10 * kOne - 15, 10}, {10 * kOne - 16, 9}, {-kOne / 2, -1}, {0x1FD70, 1}, {0, 0}, {-1, 0}, {-16, -1},
  };
  // At -15 the sum reaches the whole pixel 10 exactly; at -16 it stays one raw unit short and
  // floors to 9. Negative values floor downwards too, so -0.5 becomes -1.
  for (const Case& c : cases) EXPECT_EQ(fixed_to_pixel(c.v), c.pixel) << c.v;
  // Points are (x, y). The x values round to 5, 4, 8 and 6, so left is 4 and right is 8 + 1; the y
  // values round to 2, 1, -1 and 3, so bottom is 3 + 1.
  const FixedPoint q[4] = {{0x4FFF2, 0x20000}, {0x4FFF0, 0x10000}, {0x80000, -0x8000}, {0x60000, 0x30000}};
  const ShortRect r = corners_to_bounds(q);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(r.right, 9);
  // The long bounds keep the raw extremes, with neither the rounding nor the +1.
  const LongBounds b = corners_to_long_bounds(q);
  EXPECT_EQ(b.top, -0x8000);
  EXPECT_EQ(b.left, 0x4FFF0);
  EXPECT_EQ(b.bottom, 0x30000);
  EXPECT_EQ(b.right, 0x80000);
}

TEST(ViewTransform, BuildMapsTheCentresOntoEachOtherAndInverts) {
  const ViewTransform t = built({100 * kOne, 50 * kOne}, {10 * kOne, 20 * kOne}, 2 * kOne);
  FixedPoint d;
  t.WindowFixedToDocFixed({10 * kOne, 20 * kOne}, d);
  EXPECT_EQ(d, (FixedPoint{100 * kOne, 50 * kOne}));
  FixedPoint w;
  t.DocFixedToWindowFixed({100 * kOne, 50 * kOne}, w);
  EXPECT_EQ(w, (FixedPoint{10 * kOne, 20 * kOne}));
  EXPECT_EQ(t.toWindow.ScaleFactor(), 2 * kOne);
  // Document (103, 52) is 3 right and 2 down of the centre: 6 and 4 window pixels away.
  ShortPoint p;
  // Short points are written (v, h), the reverse of the (x, y) order of fixed points.
  t.DocPointToWindow({52, 103}, p);
  EXPECT_EQ(p.h, 16);
  EXPECT_EQ(p.v, 24);
  t.WindowPointToDoc({24, 16}, p);
  EXPECT_EQ(p.h, 103);
  EXPECT_EQ(p.v, 52);
  ShortRect r;
  // The rectangle is top, left, bottom, right. Its far corner maps to row 52, column 103, and each
  // gains 1.
  t.WindowRectToDocBounds({20, 10, 24, 16}, r);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 53);
  EXPECT_EQ(r.right, 104);
}

TEST(ViewTransform, BoundsOfOnePixelAtMatchingCentres) {
  const ViewTransform t = built({0, 0}, {0, 0}, kOne);
  ShortRect r;
  t.DocRectToWindowBounds({0, 0, 1, 1}, r);  // the far edge lands on 1.0, and gets its +1
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_EQ(r.right, 2);
}

TEST(ViewTransform, DocumentToWindowTakesTheMatrixTransposed) {
  // A quarter turn: the document's matrix sends x to y and y to -x. For a pure rotation the
  // transpose is also the inverse, which is why the round trip below returns its input.
  const int32_t quarter[4] = {0, kOne, -kOne, 0};
  const ViewTransform t = built({0, 0}, {100 * kOne, 100 * kOne}, kOne, quarter);
  EXPECT_EQ(t.toDocument.yx, kOne);
  EXPECT_EQ(t.toDocument.xy, -kOne);
  EXPECT_EQ(t.toWindow.yx, -kOne);
  EXPECT_EQ(t.toWindow.xy, kOne);
  FixedPoint c[4];
  t.DocRectToWindowCorners({0, 0, 10, 20}, c);  // (left, top), (right, top), (left, bottom), (right, bottom)
  EXPECT_EQ(c[0], (FixedPoint{100 * kOne, 100 * kOne}));
  // Document (20, 0) becomes (0, -20) from the window centre, hence (100, 80).
  EXPECT_EQ(c[1], (FixedPoint{100 * kOne, 80 * kOne}));
  EXPECT_EQ(c[2], (FixedPoint{110 * kOne, 100 * kOne}));
  EXPECT_EQ(c[3], (FixedPoint{110 * kOne, 80 * kOne}));
  FixedPoint v, back;
  t.WindowVectorToDoc({kOne, 0}, v);
  t.DocVectorToWindow(v, back);
  EXPECT_EQ(back, (FixedPoint{kOne, 0}));
  // The document window's own view mapping goes through the same transform.
  EXPECT_EQ(view_point_to_doc(t, {100, 105}), (FixedPoint{0, 5 * kOne}));
}

TEST(ViewTransform, StoredEntriesPassThroughSinglePrecision) {
  const int32_t m[4] = {0x01234567, 0, 0, kOne};  // 25 significant bits; single precision keeps 24
  const ViewTransform t = built({0, 0}, {0, 0}, kOne, m);
  // The value lies midway between 0x01234566 and 0x01234568, and the tie goes to the even
  // significand. Both directions hold the same diagonal entry, not its reciprocal, since
  // transposing leaves the diagonal alone.
  EXPECT_EQ(t.toWindow.xx, 0x01234568);
  EXPECT_EQ(t.toDocument.xx, 0x01234568);
  EXPECT_EQ(t.toWindow.yy, kOne);
}

}  // namespace
