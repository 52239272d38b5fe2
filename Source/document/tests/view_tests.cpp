/*
 * Checks the mapping between document and window, and the fixed-point affine helpers, against
 * exact 16.16 results. A view is built from a document centre, the window centre it lands on, a
 * zoom and a 2 by 2 matrix; points, vectors and rectangles are then sent through it, often in both
 * directions. Short points list v before h and short rectangles run top, left, bottom, right,
 * while fixed points are x, y, so the expected values change order between the two.
 */
#include <gtest/gtest.h>

#include "document/compositing/ViewTransform.h"

namespace {

constexpr int32_t kOne = 0x10000;
const int32_t kIdentity[4] = {kOne, 0, 0, kOne};

ViewTransform make_view(FixedPoint doc, FixedPoint win, int32_t zoom, const int32_t m[4]) {
  ViewTransform t;
  build_view_transform(t, doc, win, zoom, m);
  return t;
}

TEST(ViewMapping, UnitViewIsTheIdentityEverywhere) {
  ViewTransform t = make_view({200 * kOne, 150 * kOne}, {200 * kOne, 150 * kOne}, kOne, kIdentity);
  ShortPoint p{-7, 31};  // v, h
  EXPECT_EQ(view_point_to_doc(t, p), (FixedPoint{31 * kOne, -7 * kOne}));
  ShortPoint back = view_point_to_doc_point(t, p);
  EXPECT_EQ(back.v, -7);
  EXPECT_EQ(back.h, 31);
  ShortPoint w = doc_point_to_view(t, p);
  EXPECT_EQ(w.v, -7);
  EXPECT_EQ(w.h, 31);
  EXPECT_EQ(view_vector_to_doc(t, {kOne / 3, -5}), (FixedPoint{kOne / 3, -5}));
  EXPECT_EQ(doc_fixed_to_view_fixed(t, {12345, -678}), (FixedPoint{12345, -678}));
  ShortRect r{10, 20, 30, 40};
  ShortRect wr = doc_rect_to_window_rect(t, r);
  // Corners at whole pixels: the exclusive edges gain one.
  EXPECT_EQ(wr.top, 10);
  EXPECT_EQ(wr.left, 20);
  EXPECT_EQ(wr.bottom, 31);
  EXPECT_EQ(wr.right, 41);
}

TEST(ViewMapping, WholePixelsAddFifteenAndDropTheFraction) {
  EXPECT_EQ(fixed_to_pixel(0x1FD70), 1);   // 1.99
  // The fraction is dropped downwards, not towards zero: -0.5 plus 15/65536 is still below zero
  // and gives -1.
  EXPECT_EQ(fixed_to_pixel(-0x8000), -1);  // -0.5
  EXPECT_EQ(fixed_to_pixel(0x4FFF2), 5);   // within 15/65536 of 5
  EXPECT_EQ(fixed_to_pixel(0x4FFF0), 4);
  std::array<FixedPoint, 4> q = {FixedPoint{0x4FFF2, 0x20000}, FixedPoint{0x4FFF0, 0x10000},
                                 FixedPoint{0x80000, -0x8000}, FixedPoint{0x60000, 0x30000}};
  // The corners come in no order, so each edge is an extreme of all four. Left is 0x4FFF0, which
  // becomes 4; right is 8 plus one; top is -0.5, which becomes -1; bottom is 3 plus one.
  ShortRect r = quad_bounds_to_rect(q);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(r.right, 9);
}

TEST(ViewMapping, ZoomScalesAboutTheCentres) {
  ViewTransform t = make_view({100 * kOne, 50 * kOne}, {10 * kOne, 20 * kOne}, 2 * kOne, kIdentity);
  EXPECT_EQ(t.doc_to_window.m0, 2 * kOne);
  EXPECT_EQ(t.window_to_doc.m0, kOne / 2);
  // Document (103, 52) is 3 right and 2 down of the centre: 6 and 4 window pixels away.
  ShortPoint w = doc_point_to_view(t, {52, 103});
  EXPECT_EQ(w.h, 16);
  EXPECT_EQ(w.v, 24);
  EXPECT_EQ(view_point_to_doc(t, {24, 16}), (FixedPoint{103 * kOne, 52 * kOne}));
  // The exclusive edges gain one in this direction too: the bottom is 50 + 4 / 2 + 1 = 53 and the
  // right 100 + 6 / 2 + 1 = 104. A rectangle sent there and back therefore grows.
  ShortRect d = window_rect_to_doc_rect(t, {20, 10, 24, 16});
  EXPECT_EQ(d.top, 50);
  EXPECT_EQ(d.left, 100);
  EXPECT_EQ(d.bottom, 53);
  EXPECT_EQ(d.right, 104);
}

TEST(ViewMapping, DocumentToWindowTakesTheMatrixTransposed) {
  // A quarter turn: the window-to-document matrix is m / s, document-to-window s·m transposed,
  // which is its inverse for a rotation.
  const int32_t quarter[4] = {0, kOne, -kOne, 0};
  ViewTransform t = make_view({0, 0}, {0, 0}, kOne, quarter);
  EXPECT_EQ(t.window_to_doc.m1, kOne);
  EXPECT_EQ(t.window_to_doc.m2, -kOne);
  EXPECT_EQ(t.doc_to_window.m1, -kOne);
  EXPECT_EQ(t.doc_to_window.m2, kOne);
  // The factors apply as x = m0 * x + m2 * y and y = m1 * x + m3 * y, so (5, 2) gives x = -2 and y
  // = 5.
  FixedPoint doc = view_fixed_to_doc(t, {5 * kOne, 2 * kOne});
  EXPECT_EQ(doc, (FixedPoint{-2 * kOne, 5 * kOne}));
  EXPECT_EQ(doc_fixed_to_view_fixed(t, doc), (FixedPoint{5 * kOne, 2 * kOne}));
  EXPECT_EQ(doc_vector_to_view(t, view_vector_to_doc(t, {kOne, 0})), (FixedPoint{kOne, 0}));
}

TEST(ViewMapping, StoredFactorsPassThroughSinglePrecision) {
  // 0x01234567 needs 25 significant bits; single precision keeps 24.
  const int32_t m[4] = {0x01234567, 0, 0, kOne};
  ViewTransform t = make_view({0, 0}, {0, 0}, kOne, m);
  // The value lies halfway between 0x01234566 and 0x01234568, the nearest single-precision
  // numbers, and the tie goes to the one with the even significand.
  EXPECT_EQ(t.doc_to_window.m0, 0x01234568);
  EXPECT_EQ(t.window_to_doc.m0, 0x01234568);
  EXPECT_EQ(t.doc_to_window.m3, kOne);
}

TEST(ViewMapping, QuadOfARotatedRectangleIsItsFourCorners) {
  const int32_t quarter[4] = {0, kOne, -kOne, 0};
  ViewTransform t = make_view({0, 0}, {100 * kOne, 100 * kOne}, kOne, quarter);
  auto q = doc_rect_to_view_quad(t, {0, 0, 10, 20});  // top, left, bottom, right
  // (left, top), (right, top), (left, bottom), (right, bottom)
  EXPECT_EQ(q[0], (FixedPoint{100 * kOne, 100 * kOne}));
  // The document corner (20, 0) turns to (0, -20) and is then moved by the window centre. The quad
  // keeps the exact edges, without the extra pixel of the rectangle conversions.
  EXPECT_EQ(q[1], (FixedPoint{100 * kOne, 80 * kOne}));
  EXPECT_EQ(q[2], (FixedPoint{110 * kOne, 100 * kOne}));
  EXPECT_EQ(q[3], (FixedPoint{110 * kOne, 80 * kOne}));
}

}  // namespace

namespace {

TEST(FixedAffineOps, StepsPretranslateAndDoublePrecision) {
  FixedAffine a;
  a.Set(2 * kOne, kOne / 2, -kOne, 3 * kOne, 10 * kOne, 20 * kOne, kOne, 2 * kOne);
  int32_t steps[4];
  FixedPoint t, o;
  fixed_affine_steps(a, steps, &t, &o);
  EXPECT_EQ(steps[0], 2 * kOne);
  EXPECT_EQ(steps[1], kOne / 2);
  EXPECT_EQ(steps[2], -kOne);
  EXPECT_EQ(steps[3], 3 * kOne);
  EXPECT_EQ(t, (FixedPoint{10 * kOne, 20 * kOne}));
  EXPECT_EQ(o, (FixedPoint{kOne, 2 * kOne}));
  // One step in x moves the image by the first two steps.
  FixedPoint p0 = a.Apply({5 * kOne, 5 * kOne}), p1 = a.Apply({6 * kOne, 5 * kOne});
  EXPECT_EQ(p1.x - p0.x, steps[0]);
  EXPECT_EQ(p1.y - p0.y, steps[1]);
  // A quarter of the smallest 16.16 unit, which only the double version can carry: times the x
  // steps 2 and 1/2 it adds 0.5 and 0.125 to the result.
  double x = 5 * kOne + 0.25, y = 5 * kOne;
  fixed_affine_apply_double(a, x, y);
  EXPECT_DOUBLE_EQ(x, p0.x + 0.5);
  EXPECT_DOUBLE_EQ(y, p0.y + 0.125);
  fixed_affine_pretranslate(a, {kOne, 0});
  // p0 was taken before the shift, so x = 6 now lands where x = 5 did.
  EXPECT_EQ(a.Apply({6 * kOne, 5 * kOne}), p0);
}

}  // namespace
