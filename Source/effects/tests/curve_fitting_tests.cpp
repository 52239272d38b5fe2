// Curve fitting of outlines traced from pixels: straight edges stay straight with sharp corners,
// round outlines become a few cubics that keep within a pixel and a half, and the polygon is
// thinned of repeated and collinear points first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/paths/curve_fitting.h"
#include "selection/frisket.h"
#include "tile_engine_run.h"

namespace {

constexpr double kFixed = 65536.0;

// A closed outline through the given pixel points (the last repeating the first).
Frisket* outline(const std::vector<std::pair<double, double>>& pts) {
  auto* f = new Frisket;
  f->flags = kFrisketActive;
  for (auto [x, y] : pts) f->points.push_back(FrisketPoint{static_cast<int32_t>(x * kFixed), static_cast<int32_t>(y * kFixed)});
  f->points.push_back(f->points.front());
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  compute_frisket_bounds(f);
  return f;
}

// The square's outline one point a pixel step, as the mask tracer gives it.
Frisket* traced_square(int left, int top, int size) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < size; ++i) pts.emplace_back(left + i, top);
  for (int i = 0; i < size; ++i) pts.emplace_back(left + size, top + i);
  for (int i = 0; i < size; ++i) pts.emplace_back(left + size - i, top + size);
  for (int i = 0; i < size; ++i) pts.emplace_back(left, top + size - i);
  return outline(pts);
}

// A disc's outline traced from an anti-aliased mask: a point about every pixel along the edge,
// each on the circle to the tracer's precision.
Frisket* traced_disc(double cx, double cy, double r) {
  std::vector<std::pair<double, double>> pts;
  const int steps = static_cast<int>(2 * M_PI * r);
  for (int k = 0; k < steps; ++k) {
    const double a = 2 * M_PI * k / steps;
    pts.emplace_back(std::round((cx + r * std::cos(a)) * 16) / 16, std::round((cy + r * std::sin(a)) * 16) / 16);
  }
  return outline(pts);
}

struct Pt {
  double x, y;
};
Pt point_on(const Frisket& f, size_t i, double t) {
  const FrisketControlPoint& a = f.control_points[i];
  const FrisketControlPoint& b = f.control_points[(i + 1) % f.control_points.size()];
  const double u = 1 - t;
  auto mix = [&](int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
    return (u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3) / kFixed;
  };
  return Pt{mix(a.x, a.c1x, a.c2x, b.x), mix(a.y, a.c1y, a.c2y, b.y)};
}

class CurveFitting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("curve_fitting", 0, 20));
    curve_fit_out_of_memory() = false;
  }
  void TearDown() override { tiles_.stop(); }
  riptest::TileEngineRun tiles_;
};

TEST_F(CurveFitting, ASquareTracedFromPixelsBecomesFourStraightEdgesWithSharpCorners) {
  Frisket* f = traced_square(10, 20, 30);
  fit_path_curves(f, nullptr, false);
  ASSERT_EQ(f->control_point_count, 4);
  const std::vector<std::pair<int, int>> corners{{10, 20}, {40, 20}, {40, 50}, {10, 50}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const FrisketControlPoint& s = f->control_points[i];
    const FrisketControlPoint& next = f->control_points[(i + 1) % 4];
    EXPECT_EQ(s.x, corners[i].first * 65536);
    EXPECT_EQ(s.y, corners[i].second * 65536);
    // Straight: the first handle on its anchor, the second on the next anchor (the last segment
    // runs back to the first).
    EXPECT_EQ(s.c1x, s.x);
    EXPECT_EQ(s.c1y, s.y);
    EXPECT_EQ(s.c2x, next.x);
    EXPECT_EQ(s.c2y, next.y);
    EXPECT_EQ(s.flags, 0x10000);
  }
  EXPECT_TRUE(f->flags & kFrisketBezierClosed);
  EXPECT_TRUE(f->flags & kFrisketCurved);
  EXPECT_TRUE(f->flags & kFrisketMarked);
  EXPECT_EQ(f->bounds.left, 10 * 65536);
  EXPECT_EQ(f->bounds.bottom, 50 * 65536);
  free_frisket(f);
}

TEST_F(CurveFitting, ADiscBecomesAFewCubicsThatKeepToTheCircle) {
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    const double r = 40;
    Frisket* f = traced_disc(100, 100, r);
    const size_t traced = f->points.size();
    fit_path_curves(f, nullptr, smooth);
    ASSERT_GT(f->control_point_count, 3);
    EXPECT_LE(f->control_point_count, 12) << "of " << traced << " points";
    // Every curve keeps to the circle.
    double worst = 0;
    for (size_t i = 0; i < f->control_points.size(); ++i)
      for (double t = 0; t <= 1.0; t += 0.125) {
        const Pt p = point_on(*f, i, t);
        worst = std::max(worst, std::fabs(std::hypot(p.x - 100, p.y - 100) - r));
      }
    EXPECT_LT(worst, 0.5);
    free_frisket(f);
  }
}

TEST_F(CurveFitting, TheMembersOfAPathAreFittedAndAGroupOnlyThroughThem) {
  Frisket* group = new Frisket;
  group->is_group = 1;
  Frisket* outer = traced_square(0, 0, 40);
  list_append(group->children, outer->link);
  Frisket* hole = traced_square(10, 10, 20);
  list_append(outer->children, hole->link);
  fit_path_curves(group, nullptr, false);
  EXPECT_EQ(group->control_point_count, 0);
  EXPECT_EQ(outer->control_point_count, 4);
  EXPECT_EQ(hole->control_point_count, 4);
  free_frisket(group);
}

TEST_F(CurveFitting, RepeatedAndCollinearPointsAreThinnedOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    int16_t last_point;  // after thinning
  };
  const std::vector<Case> cases{
      {"a point a sixteenth of a pixel from the next", {{0, 0}, {10, 0}, {10.05, 0.05}, {10, 10}, {0, 10}}, 4},
      {"points along an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
      {"a bent outline keeps its points", {{0, 0}, {5, 1}, {10, 0}, {10, 10}, {0, 10}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frisket* f = outline(c.points);
    simplify_path_polygon(f);
    EXPECT_EQ(f->last_point, c.last_point);
    free_frisket(f);
  }
}

TEST_F(CurveFitting, AnOutlineOfTooFewPointsGetsNoCurves) {
  Frisket* f = outline({{0, 0}, {10, 0}});
  fit_path_curves(f, nullptr, false);
  EXPECT_EQ(f->control_point_count, 0);
  EXPECT_FALSE(curve_fit_out_of_memory());
  free_frisket(f);
}

}  // namespace
