// Offsetting outlines: mitred corners, outlines and holes that shrink away, reversed edges cut
// out, loops removed; and the Widen, Contract and Border commands through their dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frisket_squares.h"
#include "selection/frisket.h"
#include "effects/paths/frisket_smoothing.h"
#include "selection/friskets/frisket_widen.h"

namespace {

using seltest::square;

Frisket* outline(std::initializer_list<std::pair<int32_t, int32_t>> pixels) {
  auto* f = new Frisket;
  for (auto [h, v] : pixels) f->points.push_back(FrisketPoint{h * 65536, v * 65536});
  f->points.push_back(f->points.front());
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  return f;
}

std::vector<std::pair<double, double>> corners(const Frisket& f) {
  std::vector<std::pair<double, double>> out;
  for (int32_t i = 0; i < f.last_point; ++i) out.emplace_back(f.points[i].h / 65536.0, f.points[i].v / 65536.0);
  return out;
}

TEST(WidenFrisket, ASquareGrowsWithSharpCornersAndShrinks) {
  Frisket* f = square(0, 0, 100);
  orient_frisket(f, 0);
  ASSERT_EQ(widen_frisket(f, 10 << 16, 0), kWidenDone);
  compute_frisket_bounds(f);
  EXPECT_EQ(f->last_point, 4);
  EXPECT_EQ(f->bounds.left, -10 << 16);
  EXPECT_EQ(f->bounds.top, -10 << 16);
  EXPECT_EQ(f->bounds.right, 110 << 16);
  EXPECT_EQ(f->bounds.bottom, 110 << 16);
  ASSERT_EQ(widen_frisket(f, -30 << 16, 0), kWidenDone);
  compute_frisket_bounds(f);
  EXPECT_EQ(f->bounds.left, 20 << 16);
  EXPECT_EQ(f->bounds.right, 80 << 16);
  free_frisket(f);
}

TEST(WidenFrisket, AnOutlineThatContractsToNothingStaysAsItWas) {
  Frisket* f = square(0, 0, 10);
  orient_frisket(f, 0);
  const std::vector<FrisketPoint> before = f->points;
  EXPECT_EQ(widen_frisket(f, -6 << 16, 0), kWidenNothingLeft);
  ASSERT_EQ(f->points.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(f->points[i].h, before[i].h);
  free_frisket(f);
}

TEST(WidenFrisket, AHoleShrinksAsItsOutlineGrowsAndGoesWhenItCloses) {
  Frisket* f = square(0, 0, 100);
  list_append(f->children, square(40, 40, 20, kFrisketInverted)->link);
  list_append(f->children, square(10, 10, 6, kFrisketInverted)->link);
  orient_frisket(f, 0);
  ASSERT_EQ(widen_frisket(f, 5 << 16, 0), kWidenDone);
  ASSERT_FALSE(list_head_empty(f->children));
  EXPECT_EQ(f->children.next->next, &f->children);  // the 6-pixel hole closed up
  Frisket* hole = Frisket::from_link(f->children.next);
  compute_frisket_bounds(hole);
  EXPECT_EQ(hole->bounds.left, 45 << 16);
  EXPECT_EQ(hole->bounds.right, 55 << 16);
  free_frisket(f);
}

TEST(WidenFrisket, PointsCloserThanA256thOfAPixelAreOne) {
  Frisket* f = outline({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  f->points.insert(f->points.begin() + 1, FrisketPoint{50 * 65536 - 100, 0});  // next to (50, 0)
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  orient_frisket(f, 0);
  ASSERT_EQ(widen_frisket(f, 2 << 16, 0), kWidenDone);
  EXPECT_EQ(f->last_point, 4);
  free_frisket(f);
}

TEST(WidenFrisket, ANarrowNotchContractsAwayAndItsNeighboursMeet) {
  // A 100-pixel square with a notch 4 pixels wide cut 50 pixels into its top edge.
  Frisket* f = outline({{0, 0}, {48, 0}, {48, 50}, {52, 50}, {52, 0}, {100, 0}, {100, 100}, {0, 100}});
  orient_frisket(f, 0);
  ASSERT_EQ(widen_frisket(f, 5 << 16, 0), kWidenDone);
  compute_frisket_bounds(f);
  EXPECT_EQ(f->bounds.top, -5 << 16);
  // The notch is gone: nothing of the outline lies below the top edge between the sides.
  for (const auto& [x, y] : corners(*f)) {
    if (x > 0 && x < 100) {
      EXPECT_LE(y, -4.99) << x;
    }
  }
  free_frisket(f);
}

TEST(RemoveOutlineLoops, AFigureEightKeepsItsLongerLoop) {
  // A bow tie: the edges (0,0)-(40,20) and (40,0)-(0,20) cross at (20,10); the right loop is
  // made longer by a detour.
  Frisket* f = outline({{0, 0}, {40, 20}, {60, 20}, {60, 0}, {40, 0}, {0, 20}});
  remove_outline_loops(f);
  compute_frisket_bounds(f);
  EXPECT_EQ(f->bounds.left, 20 << 16);
  EXPECT_EQ(f->bounds.right, 60 << 16);
  EXPECT_EQ(f->points.front().h, f->points.back().h);
  free_frisket(f);
}

}  // namespace

namespace {

TEST(SmoothFrisket, CornersRoundOffAndStraightRunsCollapse) {
  Frisket* f = square(0, 0, 100);
  list_append(f->children, square(40, 40, 20, kFrisketInverted)->link);
  EXPECT_EQ(smooth_frisket(f), nullptr);
  // The corners are cut: the outline no longer reaches (0, 0), but the middle of each side stays.
  EXPECT_FALSE(frisket_hit_test(LongPoint{0x8000, 0x8000}, f));
  EXPECT_TRUE(frisket_hit_test(LongPoint{50 << 16, 65536}, f));
  EXPECT_EQ(f->points.front().h, f->points.back().h);
  // Straight stretches keep only a few points: far fewer than resampling made.
  EXPECT_LT(f->last_point, 60);
  EXPECT_GT(f->last_point, 8);
  EXPECT_LT(Frisket::from_link(f->children.next)->bounds.right, 60 << 16);  // the hole was smoothed too
  free_frisket(f);

  auto* empty = new Frisket;
  EXPECT_EQ(smooth_frisket(empty), nullptr);
  EXPECT_TRUE(empty->points.empty());
  free_frisket(empty);
}

}  // namespace
