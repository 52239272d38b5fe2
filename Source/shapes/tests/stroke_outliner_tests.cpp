// The stroke outliner: the offset outline of straight segments and right-angle corners with each
// cap and join, against hand-worked points; closed outlines becoming an outline with a hole; and
// the hit test of a point against the stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/tree/shape.h"
#include "selection/frisket.h"
#include "shape_window_fixture.h"
#include "shapes/contours/stroke_outliner.h"
#include "shapes/shape_fields.h"
#include "tile_engine_run.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

struct Px {
  double x, y;
};

class StrokeOutliner : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tiles_.start("stroke_outliner", 64ull << 20)); }
  void TearDown() override { tiles_.stop(); }

  // A stroked shape through the points (whole pixels), 20 wide, with the cap and join.
  std::unique_ptr<shape> stroked(const std::vector<ShapeControlPoint>& pts, bool open, uint8_t cap, uint8_t join,
                                 int32_t miter_limit = 10 * kOne) {
    std::unique_ptr<shape> s(loose_shape(straight_path(pts), open));
    s->stroke_width = 20 * kOne;
    shape_cap_join(*s) = static_cast<uint8_t>(join << 4 | cap);
    shape_miter_limit(*s) = static_cast<uint32_t>(miter_limit);
    return s;
  }

  static std::vector<Px> outline(const Frisket& f) {
    std::vector<Px> out;
    for (int i = 0; i <= f.last_point; ++i) out.push_back(Px{f.points[i].h / 65536.0, f.points[i].v / 65536.0});
    return out;
  }
  static void expect_points(const Frisket& f, const std::vector<Px>& want) {
    const std::vector<Px> got = outline(f);
    ASSERT_EQ(got.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << i;
    }
    EXPECT_NEAR(got.back().x, want[0].x, 1e-4);  // the block's last point repeats its first
    EXPECT_NEAR(got.back().y, want[0].y, 1e-4);
  }

  riptest::TileEngineRun tiles_;
};

TEST_F(StrokeOutliner, PenPolygonsGrowWithTheSquareRootOfTheRadius) {
  EXPECT_EQ(stroke_pen_sides(10, false), 28);
  EXPECT_EQ(stroke_pen_sides(10, true), 14);
  EXPECT_EQ(stroke_pen_sides(0, false), 8);
  EXPECT_EQ(stroke_pen_sides(1e6, false), 100);
}

TEST_F(StrokeOutliner, AStraightSegmentWithButtAndSquareEnds) {
  auto s = stroked({corner(0, 0), corner(100, 0)}, true, 0, 0);
  Frisket* f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  expect_points(*f, {{0, -10}, {0, 10}, {100, 10}, {100, -10}});
  EXPECT_EQ(f->flags & 0x2802u, 0x2802u);
  free_frisket(f);

  s = stroked({corner(0, 0), corner(100, 0)}, true, kProjectingCap, 0);
  f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  expect_points(*f, {{-10, -10}, {-10, 10}, {110, 10}, {110, -10}});
  free_frisket(f);

  // A repeated centre-line point adds nothing; a collinear vertex one point per side.
  s = stroked({corner(0, 0), corner(100, 0), corner(100, 0)}, true, 0, 2);
  f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  expect_points(*f, {{0, -10}, {0, 10}, {100, 10}, {100, -10}});
  free_frisket(f);
  s = stroked({corner(0, 0), corner(50, 0), corner(100, 0)}, true, 0, 1);
  f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  expect_points(*f, {{0, -10}, {0, 10}, {50, 10}, {100, 10}, {100, -10}, {50, -10}});
  free_frisket(f);
}

TEST_F(StrokeOutliner, RoundEndsAreHalfCirclesOfFourteenPenSteps) {
  auto s = stroked({corner(0, 0), corner(100, 0)}, true, 1, 0);
  Frisket* f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  const std::vector<Px> p = outline(*f);
  // Each end: from one side round the back to the other in 14 steps (13 points between).
  ASSERT_EQ(p.size(), 31u);
  for (size_t i = 0; i < 15; ++i) EXPECT_NEAR(std::hypot(p[i].x, p[i].y), 10, 1e-3) << i;
  for (size_t i = 15; i < 30; ++i) EXPECT_NEAR(std::hypot(p[i].x - 100, p[i].y), 10, 1e-3) << i;
  for (size_t i = 1; i < 14; ++i) EXPECT_LT(p[i].x, 0) << "round the back of the start";
  EXPECT_NEAR(p[7].x, -10, 1e-3);
  EXPECT_NEAR(p[22].x, 110, 1e-3);
  free_frisket(f);
}

TEST_F(StrokeOutliner, ARightAngleCornerWithEachJoin) {
  // East 100, then south 100: a right turn, so the left (plus) side is the outer one.
  const std::vector<ShapeControlPoint> path = {corner(0, 0), corner(100, 0), corner(100, 100)};
  const std::vector<Px> start = {{0, -10}, {0, 10}, {90, 10}, {90, 100}, {110, 100}};
  struct Case {
    uint8_t join;
    int32_t limit;
    std::vector<Px> outer;
  } cases[] = {
      {0, 10 * kOne, {{110, -10}}},                 // mitred: the offset lines meet
      {0, 0x16A0A, {{110, -10}}},                   // the ratio sqrt(2) rounds to 92682: equal is within
      {0, 0x16A09, {{110, 0}, {100, -10}}},         // one unit beyond: bevelled
      {2, 10 * kOne, {{110, 0}, {100, -10}}},       // bevelled
  };
  for (const Case& c : cases) {
    auto s = stroked(path, true, 0, c.join, c.limit);
    Frisket* f = stroke_to_frisket(*s);
    ASSERT_NE(f, nullptr);
    std::vector<Px> want = start;
    want.insert(want.end(), c.outer.begin(), c.outer.end());
    expect_points(*f, want);
    free_frisket(f);
  }
  // Round: the outer corner is a quarter circle of 7 pen steps about the vertex.
  auto s = stroked(path, true, 0, 1);
  Frisket* f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  const std::vector<Px> p = outline(*f);
  ASSERT_EQ(p.size(), 5u + 8u + 1u);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(p[i].x, start[i].x, 1e-4) << i;
  for (size_t i = 5; i < 13; ++i) EXPECT_NEAR(std::hypot(p[i].x - 100, p[i].y), 10, 1e-3) << i;
  EXPECT_NEAR(p[5].x, 110, 1e-4);
  EXPECT_NEAR(p[12].y, -10, 1e-4);
  free_frisket(f);
}

TEST_F(StrokeOutliner, AClosedSquareBecomesAnOutlineWithItsInnerRingAsAHole) {
  auto s = stroked({corner(0, 0), corner(100, 0), corner(100, 100), corner(0, 100)}, false, 0, 0);
  Frisket* f = stroke_to_frisket(*s);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->flags & 0x2802u, 0x2802u);
  // Offsets are rounded by adding a half and truncating, so negative ones land a unit inward.
  EXPECT_NEAR(f->bounds.left, -10 * kOne, 1);
  EXPECT_NEAR(f->bounds.right, 110 * kOne, 1);
  ASSERT_NE(f->children.next, &f->children);
  const Frisket* hole = Frisket::from_link(f->children.next);
  EXPECT_EQ(hole->flags & 0x2800u, 0x2800u);
  EXPECT_EQ(hole->last_point, 4);
  for (int i = 0; i <= hole->last_point; ++i) {
    const double h = hole->points[i].h / 65536.0, v = hole->points[i].v / 65536.0;
    EXPECT_TRUE(std::fabs(h - 10) < 1e-4 || std::fabs(h - 90) < 1e-4) << i << ": " << h;
    EXPECT_TRUE(std::fabs(v - 10) < 1e-4 || std::fabs(v - 90) < 1e-4) << i << ": " << v;
  }
  EXPECT_TRUE(frisket_hit_test(LongPoint{-5 * kOne, 50 * kOne}, f));
  EXPECT_FALSE(frisket_hit_test(LongPoint{50 * kOne, 50 * kOne}, f));
  free_frisket(f);
}

TEST_F(StrokeOutliner, APointIsInTheStrokeWithinHalfTheWidthOfTheCentreLine) {
  auto line = stroked({corner(0, 0), corner(100, 0)}, true, 0, 0);
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{50, 0, true}, {50, 9.5, true}, {50, -9.5, true}, {50, 10.5, false}, {-1, 0, false}, {101, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(point_in_stroke(FixedPoint{static_cast<int32_t>(c.x * kOne), static_cast<int32_t>(c.y * kOne)}, *line),
              c.inside)
        << c.x << "," << c.y;

  auto ring = stroked({corner(0, 0), corner(100, 0), corner(100, 100), corner(0, 100)}, false, 0, 0);
  EXPECT_TRUE(point_in_stroke(FixedPoint{-5 * kOne, 50 * kOne}, *ring));
  EXPECT_TRUE(point_in_stroke(FixedPoint{105 * kOne, 105 * kOne}, *ring));  // the mitred corner
  EXPECT_FALSE(point_in_stroke(FixedPoint{50 * kOne, 50 * kOne}, *ring));
  EXPECT_FALSE(point_in_stroke(FixedPoint{120 * kOne, 50 * kOne}, *ring));
}

}  // namespace
