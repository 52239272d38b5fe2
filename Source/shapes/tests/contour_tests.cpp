// Contours of the rasteriser: building, closing and nesting them, walking and flattening them,
// their bounds, areas and orientation, and whether points and contours lie inside them; checked
// against hand-worked values and a separate even-odd / winding count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/contours/BezierFlattener.h"
#include "shapes/contours/CShape.h"
#include "shapes/contours/OutlineProcs.h"
#include "shapes/contours/crossing_test.h"
#include "shapes/contours/cshape_walk_procs.h"

namespace {

constexpr int32_t kOne = 0x10000;
FixedPoint px(double x, double y) { return FixedPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)}; }

// A closed polygon of straight segments through the points (pixels), in the given order.
CShape* polygon(const std::vector<FixedPoint>& pts, bool close = true) {
  auto* c = new CShape;
  c->InitPoints();
  c->MoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) c->CurveTo(pts[i - 1], pts[i], pts[i]);
  if (close) c->Close();
  return c;
}
CShape* square(double x0, double y0, double x1, double y1) {
  return polygon({px(x0, y0), px(x1, y0), px(x1, y1), px(x0, y1)});
}

// Records every line-to of a flattening walk.
struct LineLog {
  std::vector<FixedPoint> moves, lines;
  int ends = 0;
};
OutlineProcs logging_procs(uint16_t flags) {
  OutlineProcs p;
  p.flags = flags;
  p.move_to = [](void* c, FixedPoint q, ContourPoint*) -> int16_t {
    static_cast<LineLog*>(c)->moves.push_back(q);
    return 0;
  };
  p.line_to = [](void* c, FixedPoint q, ContourPoint*) -> int16_t {
    static_cast<LineLog*>(c)->lines.push_back(q);
    return 0;
  };
  p.end_contour = [](void* c, CShape*) -> int16_t {
    ++static_cast<LineLog*>(c)->ends;
    return 0;
  };
  return p;
}

TEST(ContourRecord, ClosingDropsARepeatedLastPointAndKeepsTheCopyOfTheFirst) {
  CShape* c = polygon({px(0, 0), px(10, 0), px(10, 10), px(0, 0)});
  EXPECT_FALSE(c->flags & kCShapeOpen);
  ASSERT_EQ(c->count, 3);
  EXPECT_EQ(c->capacity, 4);
  EXPECT_EQ(c->points[3].anchor, c->points[0].anchor);
  EXPECT_EQ(c->points[2].second_control, px(0, 0));
  EXPECT_TRUE(contour_segment_leaves(c->points[2]));
  delete c;

  // Without the repeat, a straight closing segment from the last anchor.
  c = polygon({px(0, 0), px(10, 0), px(10, 10)});
  ASSERT_EQ(c->count, 3);
  EXPECT_EQ(c->points[2].first_control, px(10, 10));
  EXPECT_EQ(c->points[2].second_control, px(0, 0));
  delete c;

  // A single point counts as a repeat of itself.
  c = polygon({px(3, 3)});
  EXPECT_EQ(c->count, 0);
  EXPECT_FALSE(c->flags & kCShapeOpen);
  delete c;
}

TEST(ContourRecord, GrowsThirtyPointsAtATimeAndRefusesAfterAShortage) {
  CShape c;
  c.InitPoints();
  EXPECT_EQ(c.capacity, 30);
  for (int i = 0; i < 31; ++i) c.MoveTo(px(i, 0));
  EXPECT_EQ(c.count, 31);
  EXPECT_EQ(c.capacity, 60);
  c.flags |= kCShapeOutOfMemory;
  c.MoveTo(px(99, 0));
  c.CurveTo(px(1, 1), px(2, 2), px(3, 3));
  EXPECT_EQ(c.count, 31);
  c.InitPoints();
  EXPECT_TRUE(c.flags & kCShapeOutOfMemory);
}

TEST(ContourRecord, ARectangleRunsClockwiseAndTheTreeIsOwned) {
  CShape* outer = new CShape;
  outer->SetRect(IntRect{0, 0, 8 * kOne, 10 * kOne});
  ASSERT_EQ(outer->count, 4);
  EXPECT_EQ(outer->points[1].anchor, px(8, 0));
  EXPECT_EQ(outer->points[3].anchor, px(0, 10));
  EXPECT_EQ(outer->points[4].anchor, px(0, 0));
  EXPECT_DOUBLE_EQ(outer->SignedAreaSum(), -160.0);
  EXPECT_FLOAT_EQ(outer->Area(), 80.0f);
  CShape* hole = square(2, 2, 4, 4);
  hole->AddChild(square(2.5, 2.5, 3, 3));
  outer->AddChild(hole);
  delete outer;  // the sanitiser reports the nested contours if they leak
}

TEST(ContourWalk, StraightCubicsGiveOneLineAndCurvesAreAlwaysHalved) {
  CShape* c = polygon({px(0, 0), px(10, 0)}, false);
  LineLog log;
  OutlineProcs procs = logging_procs(kOutlineFlatten);
  c->WalkContour(procs, &log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], px(10, 0));
  // An open contour closed by the walk when asked.
  log = LineLog{};
  procs.flags |= kOutlineCloseOpen;
  c->WalkContour(procs, &log);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1], px(0, 0));
  delete c;

  // A cubic whose controls lie on its chord but not on its ends: the midpoint sits on the chord,
  // so the first halving is the only one: five points.
  BezierFlattener* f = shared_bezier_flattener();
  ASSERT_NE(f, nullptr);
  f->Flatten(px(0, 0), px(1, 0), px(9, 0), px(10, 0), kOne);
  const FixedPoint* out = nullptr;
  ASSERT_EQ(f->GetPoints(&out), 5);
  EXPECT_EQ(out[2], px(5, 0));
  EXPECT_EQ(out[4], px(10, 0));
}

TEST(ContourWalk, AFlattenedQuarterCircleStaysWithinTheTolerance) {
  BezierFlattener* f = shared_bezier_flattener();
  ASSERT_NE(f, nullptr);
  const double r = 200, k = 0.5523 * r;
  f->Flatten(px(r, 0), px(r, k), px(k, r), px(0, r), kOne / 4);
  const FixedPoint* out = nullptr;
  const int16_t n = f->GetPoints(&out);
  ASSERT_GT(n, 9);
  EXPECT_EQ(out[n - 1], px(0, r));
  for (int16_t i = 0; i + 1 < n; ++i) {
    // The chord's midpoint lies within a quarter pixel (and the cubic's own error) of the circle.
    const double mx = (out[i].x + out[i + 1].x) / 2.0 / kOne, my = (out[i].y + out[i + 1].y) / 2.0 / kOne;
    EXPECT_NEAR(std::hypot(mx, my), r, 0.35) << i;
  }
}

TEST(ContourWalk, StopsAndInvertsAsItsFlagsAsk) {
  CShape* outer = square(0, 0, 10, 10);
  OutlineProcs procs;
  procs.flags = kOutlineStopOnResult | kOutlineInvert | kOutlineFlatten;
  int calls = 0;
  procs.end_contour = [](void* c, CShape*) -> int16_t { return ++*static_cast<int*>(c) == 1 ? 1 : 0; };
  EXPECT_EQ(outer->Walk(procs, &calls), 0);  // stopped
  EXPECT_EQ(procs.stop_index, -1);
  EXPECT_EQ(procs.stop_contour, outer);
  EXPECT_EQ(outer->Walk(procs, &calls), 1);  // ran to its end
  // Inverted, a nested contour that runs to its end answers 1, which stops its parent's walk:
  // how a point inside a hole is found.
  outer->AddChild(square(2, 2, 4, 4));
  calls = 10;
  EXPECT_EQ(outer->Walk(procs, &calls), 0);
  procs.flags &= ~kOutlineInvert;
  EXPECT_EQ(outer->Walk(procs, &calls), 0);
  // A contour of points of kind 0 gives only its move-to and end in the flattening mode.
  CShape loose;
  loose.InitPoints();
  loose.MoveTo(px(1, 1));
  loose.MoveTo(px(2, 2));
  LineLog log;
  OutlineProcs flat = logging_procs(kOutlineFlatten);
  loose.WalkContour(flat, &log);
  EXPECT_EQ(log.moves.size(), 1u);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(log.ends, 1);
  delete outer;
}

TEST(ContourAnalyses, BoundsTakeInNestedContoursAndTheStroke) {
  CShape* outer = square(0, 0, 10, 10);
  CShape* far = square(20, -5, 30, 5);
  outer->AddChild(far);
  outer->ComputeBounds();
  EXPECT_EQ(outer->bounds.left, 0);
  EXPECT_EQ(outer->bounds.top, -5 * kOne);
  EXPECT_EQ(outer->bounds.right, 30 * kOne);
  EXPECT_EQ(outer->bounds.bottom, 10 * kOne);
  delete outer;

  // A stroked open line 4 wide: half the width on each side, three quarters with square ends.
  CShape* line = polygon({px(0, 0), px(10, 0)}, false);
  line->flags |= kCShapeStroked;
  line->stroke_width = 4 * kOne;
  line->style[2] = 0x10;  // round corners: no mitre pass
  line->ComputeBounds();
  EXPECT_EQ(line->bounds.left, -2 * kOne);
  EXPECT_EQ(line->bounds.right, 12 * kOne);
  line->style[2] = 0x10 | kCShapeSquareEnds;
  line->ComputeBounds();
  EXPECT_EQ(line->bounds.left, -3 * kOne);
  EXPECT_EQ(line->bounds.bottom, 3 * kOne);
  delete line;

  CShape single;
  single.InitPoints();
  single.MoveTo(px(4, 5));
  single.ComputeBounds();
  EXPECT_EQ(single.bounds.left, single.bounds.right);
  EXPECT_EQ(single.bounds.top, 5 * kOne);
}

TEST(ContourAnalyses, AMitredCornerWidensTheBoundsWithinTheLimitOnly) {
  // Heading +x, then +y at (10, 0): the outer tip of a 10-wide stroke lies at (15, -5); its mitre
  // ratio sqrt(2) rounds to 92682, within 1.5 and beyond 1.4.
  CShape* c = polygon({px(0, 0), px(10, 0), px(10, 10)}, false);
  c->points[1].kind_flags |= kContourCorner;
  c->stroke_width = 10 * kOne;
  for (const auto& [limit, widened] : {std::pair{0x18000, true}, std::pair{0x16666, false}}) {
    c->miter_limit = limit;
    c->bounds = kCShapeEmptyBounds;
    MiterBoundsRecord record{c, nullptr};
    OutlineProcs procs;
    procs.flags = kOutlineSegments;
    procs.begin_contour = cshape_miter_begin;
    procs.segment = cshape_miter_corner;
    c->WalkContour(procs, &record);
    if (widened) {
      EXPECT_EQ(c->bounds.left, 15 * kOne);
      EXPECT_EQ(c->bounds.top, -5 * kOne);
    } else {
      EXPECT_EQ(c->bounds.left, kCShapeEmptyBounds.left);
    }
  }
  delete c;
}

TEST(ContourAnalyses, StrokedBoundsReachTheTipOfASharpMitreWithinTheLimit) {
  // East 10, then back west-south-west: T = (-100 - 10 * sqrt(125)) / 50, the tip lies at
  // A - (s * 10 * T, s * 10) with s = 1 / 10, about (14.236, -1), beyond half the width.
  const double t = (-100 - 10 * std::sqrt(125.0)) / 50;
  for (const auto& [limit, tip] : {std::pair{10 * kOne, true}, std::pair{4 * kOne, false}}) {
    CShape* c = polygon({px(0, 0), px(10, 0), px(0, 5)}, false);
    c->points[1].kind_flags |= kContourCorner;
    c->flags |= kCShapeStroked;
    c->stroke_width = 2 * kOne;
    c->miter_limit = limit;
    c->ComputeBounds();
    EXPECT_NEAR(c->bounds.right / 65536.0, tip ? 10 - t : 11.0, 1e-4) << limit;
    EXPECT_EQ(c->bounds.top, -kOne);
    delete c;
  }
}

TEST(ContourAnalyses, AreaAndOrientationOfAContourAndItsReversal) {
  CShape* cw = square(0, 0, 10, 10);
  CShape* acw = polygon({px(0, 0), px(0, 10), px(10, 10), px(10, 0)});
  EXPECT_DOUBLE_EQ(cw->SignedAreaSum(), -200.0);
  EXPECT_DOUBLE_EQ(acw->SignedAreaSum(), 200.0);
  EXPECT_FLOAT_EQ(acw->Area(), cw->Area());

  acw->AddChild(square(2, 2, 4, 4));
  acw->Orient(0);
  EXPECT_LT(acw->SignedAreaSum(), 0);
  EXPECT_EQ(acw->points[0].anchor, px(10, 0));
  EXPECT_EQ(acw->points[acw->count].anchor, acw->points[0].anchor);
  CShape* hole = cshape_of(acw->children.next);
  EXPECT_GT(hole->SignedAreaSum(), 0);  // holes run the other way
  const std::vector<ContourPoint> once(acw->points, acw->points + acw->count + 1);
  acw->Orient(0);
  for (int i = 0; i <= acw->count; ++i) EXPECT_EQ(acw->points[i].anchor, once[i].anchor);

  // A curved contour reversed keeps its shape: the same area, the other sign.
  CShape* curved = new CShape;
  curved->InitPoints();
  curved->MoveTo(px(0, 0));
  curved->CurveTo(px(5, -5), px(10, -5), px(10, 0));
  curved->CurveTo(px(10, 10), px(0, 10), px(0, 0));
  curved->Close();
  const double before = curved->SignedAreaSum();
  curved->Orient(before < 0 ? 1 : 0);
  EXPECT_NEAR(curved->SignedAreaSum(), -before, std::fabs(before) * 0.01);

  // An open contour is left alone.
  CShape* open = polygon({px(0, 0), px(0, 10), px(10, 10)}, false);
  const FixedPoint first = open->points[0].anchor;
  open->Orient(0);
  EXPECT_EQ(open->points[0].anchor, first);
  for (CShape* c : {cw, acw, curved, open}) delete c;
}

// The crossing rule against hand-worked edges.
TEST(CrossingTest, EdgesCountByTheirDirectionAndTheirLowerEnd) {
  const FixedPoint a = px(10, 0), b = px(10, 20);
  struct Case {
    FixedPoint t;
    int16_t down;
  } cases[] = {{px(5, 10), 1}, {px(15, 10), 0}, {px(5, 0), 0}, {px(5, 20), 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(crossing_contribution(c.t, a, b, crossing_exact_multiply), c.down);
    EXPECT_EQ(crossing_contribution(c.t, b, a, crossing_exact_multiply), -c.down);
  }
  EXPECT_EQ(crossing_contribution(px(3, 5), px(0, 0), px(20, 20), crossing_exact_multiply), 1);
  EXPECT_EQ(crossing_contribution(px(15, 5), px(0, 0), px(20, 20), crossing_toolbox_multiply), 0);
  EXPECT_EQ(crossing_contribution(px(5, 0), px(0, 0), px(20, 0), crossing_exact_multiply), 0);
  // Far apart: the floating-point branch answers as the near one would.
  EXPECT_EQ(crossing_contribution(px(30, 50), px(0, 0), px(2000, 2000), crossing_exact_multiply), 1);
  EXPECT_EQ(crossing_contribution(px(1500, 50), px(0, 0), px(2000, 2000), crossing_exact_multiply), 0);
}

// A separate count: the ray crossings of a polygon by the plain half-open rule, in doubles.
int reference_winding(const std::vector<FixedPoint>& poly, double tx, double ty, bool even_odd) {
  int w = 0, n = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const double ax = poly[i].x / 65536.0, ay = poly[i].y / 65536.0;
    const double bx = poly[(i + 1) % poly.size()].x / 65536.0, by = poly[(i + 1) % poly.size()].y / 65536.0;
    if ((ay <= ty) == (by <= ty)) continue;
    const double x = ax + (ty - ay) / (by - ay) * (bx - ax);
    if (x <= tx) continue;
    ++n;
    w += by > ay ? 1 : -1;
  }
  return even_odd ? (n & 1) : (w != 0);
}

TEST(CrossingTest, ContoursAgreeWithASeparateCountAwayFromTheirEdges) {
  // A star traced so that its middle is wound twice: inside by non-zero, outside by even-odd.
  std::vector<FixedPoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(px(50 + 40 * std::cos(a), 50 + 40 * std::sin(a)));
  }
  for (bool even_odd : {false, true}) {
    CShape* c = polygon(star);
    if (even_odd) c->flags |= kCShapeEvenOdd;
    OutlineProcs procs;
    procs.flags = kOutlineStopOnResult | kOutlineInvert | kOutlineFlatten | kOutlineCloseOpen;
    procs.move_to = cshape_crossing_begin;
    procs.line_to = cshape_crossing_edge;
    procs.end_contour = cshape_crossing_result;
    for (double y = 3.3; y < 100; y += 7.1)
      for (double x = 2.7; x < 100; x += 6.9) {
        CrossingTestRecord record;
        record.non_zero = !even_odd;
        record.test_point = px(x, y);
        const bool inside = c->WalkContour(procs, &record) == 0;
        EXPECT_EQ(inside, reference_winding(star, x, y, even_odd) != 0) << x << "," << y << " eo " << even_odd;
      }
    delete c;
  }
}

TEST(CrossingTest, AContourIsInsideAnotherUnlessAPointFallsInAHole) {
  CShape* outer = square(0, 0, 100, 100);
  CShape* hole = polygon({px(40, 40), px(40, 60), px(60, 60), px(60, 40)});
  outer->AddChild(hole);
  CShape* small = square(10, 10, 20, 20);
  CShape* in_hole = square(45, 45, 50, 50);
  CShape* across = square(90, 90, 110, 95);
  EXPECT_TRUE(small->IsInside(*outer));
  EXPECT_FALSE(in_hole->IsInside(*outer));
  EXPECT_FALSE(across->IsInside(*outer));
  CShape empty;
  EXPECT_TRUE(empty.IsInside(*outer));
  // An island in the hole is inside again.
  CShape* island = square(48, 48, 52, 52);
  hole->AddChild(island);
  CShape* on_island = square(49, 49, 50, 50);
  EXPECT_TRUE(on_island->IsInside(*outer));
  for (CShape* c : {outer, small, in_hole, across, on_island}) delete c;
}

}  // namespace
