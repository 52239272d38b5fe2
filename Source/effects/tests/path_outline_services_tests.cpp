/*
 * Checks three services on vector paths: whether a path holds a point, flattening a path to
 * points, and walking its edges. The paths are Friskets built by hand in 16.16 fixed point, nested
 * or grouped through their children lists, and a test hands just the root to free_frisket. The
 * flattening test runs the segment flattener itself on the same controls and compares the two
 * results, so its expected points are not written out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/paths/path_outlines.h"
#include "selection/frisket.h"
#include "shapes/segment_flattening.h"

namespace {

constexpr int32_t kOne = 0x10000;

// A closed path of straight segments through the corners (whole pixels): each record's first
// control on its own anchor, its second on the next anchor.
Frisket* straight_path(const std::vector<std::pair<int32_t, int32_t>>& corners) {
  auto* f = new Frisket;
  f->flags = kFrisketBezierClosed | kFrisketCurved;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [x, y] = corners[i];
    const auto [nx, ny] = corners[(i + 1) % corners.size()];
    // The next corner wraps round: with three corners, record 2 ends on corner 0. The closing
    // segment is therefore in the records even when a test clears the closed flag.
    f->control_points.push_back(FrisketControlPoint{0x10000, x * kOne, y * kOne, x * kOne, y * kOne, nx * kOne, ny * kOne});
  }
  // The count is a field apart from the vector, so whoever changes the records must keep the two
  // in step.
  f->control_point_count = static_cast<int16_t>(corners.size());
  return f;
}

Frisket* square(int32_t left, int32_t top, int32_t size) {
  return straight_path({{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}});
}

// Takes x before y, in pixels that may be fractions: 0.5 becomes 0x8000.
LongPoint at(double x, double y) { return LongPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)}; }

TEST(PathOutlineServices, HolesAndTheirIslandsAlternate) {
  Frisket* outer = square(0, 0, 20);
  Frisket* hole = square(4, 4, 12);
  Frisket* island = square(8, 8, 4);
  list_append(hole->children, island->link);
  list_append(outer->children, hole->link);
  // The squares span 0 to 20, 4 to 16 and 8 to 12. (2, 10) lies in one of them, (6, 10) in two and
  // (10, 10) in three, so an odd depth is inside.
  EXPECT_TRUE(path_curve_contains_point(outer, at(2, 10)));
  EXPECT_FALSE(path_curve_contains_point(outer, at(6, 10))) << "inside the hole";
  EXPECT_TRUE(path_curve_contains_point(outer, at(10, 10))) << "inside the island in the hole";
  EXPECT_FALSE(path_curve_contains_point(outer, at(25, 10)));
  // Level with an edge's lower end (its smaller v): that edge never counts, so the point on the
  // top edge's height is outside while one just below it is inside.
  EXPECT_FALSE(path_curve_contains_point(outer, at(2, 0)));
  EXPECT_TRUE(path_curve_contains_point(outer, at(2, 0.5)));
  // Just the flag changes; the point was inside the same outline above.
  outer->flags &= ~kFrisketBezierClosed;
  EXPECT_FALSE(path_curve_contains_point(outer, at(2, 10))) << "an open path holds nothing";
  free_frisket(outer);
}

TEST(PathOutlineServices, AGroupHoldsWhatAMemberHolds) {
  auto* group = new Frisket;
  group->is_group = 1;
  list_append(group->children, square(0, 0, 4)->link);
  list_append(group->children, square(10, 0, 4)->link);
  EXPECT_TRUE(path_curve_contains_point(group, at(12, 2)));
  EXPECT_FALSE(path_curve_contains_point(group, at(7, 2))) << "between the members, inside the group's box";
  free_frisket(group);
}

TEST(PathOutlineServices, OneCurveSegmentFlattensToItsPointsAndTheFirstAgain) {
  auto* f = new Frisket;
  f->flags = kFrisketCurved | kFrisketAutoOutline;
  // With a single record the next anchor is its own, so the curve leaves (0, 0) and returns to it.
  // That is why the reference call below passes p0 as both ends.
  f->control_points.push_back(FrisketControlPoint{0x10000, 0, 0, 30 * kOne, 0, 30 * kOne, 30 * kOne});
  f->control_point_count = 1;
  ASSERT_NE(flatten_path_outlines(f), 0);
  ASSERT_TRUE(alloc_flatten_buffers());
  flatten_reset();
  const int32_t p0[2] = {0, 0}, c1[2] = {30 * kOne, 0}, c2[2] = {30 * kOne, 30 * kOne};
  flatten_segment(p0, c1, c2, p0, 0x4000);
  const int16_t n = flatten_out.count;
  ASSERT_GT(n, 4);
  // last_point is an index, not a count: n points end at n - 1.
  ASSERT_EQ(f->last_point, n - 1);
  ASSERT_EQ(f->points.size(), static_cast<size_t>(n));
  // Stops one short of the end, since the last point is compared with the first one below. The
  // reference pairs lie flat as h, v: point 3 is at 6 and 7.
  for (int16_t k = 0; k + 1 < n; ++k) {
    EXPECT_EQ(f->points[k].h, flattened_pairs()[2 * k]);
    EXPECT_EQ(f->points[k].v, flattened_pairs()[2 * k + 1]);
  }
  EXPECT_EQ(f->points.back().h, f->points.front().h);
  EXPECT_EQ(f->points.back().v, f->points.front().v);
  EXPECT_EQ(f->flags & (kFrisketCurved | kFrisketAutoOutline), 0u);
  EXPECT_EQ(f->flags & kFrisketRewritingControls, 0u) << "the in-use flag is given back";
  free_frisket(f);
}

TEST(PathOutlineServices, EdgesComeSegmentBySegmentOpenOrClosed) {
  Frisket* f = straight_path({{0, 0}, {10, 0}, {10, 10}});
  f->flags &= ~kFrisketBezierClosed;
  std::vector<std::pair<LongPoint, LongPoint>> edges;
  std::vector<int16_t> indices;
  ASSERT_NE(for_each_path_curve_edge(0, f, [&](const LongPoint* a, const LongPoint* b, int16_t i) {
              edges.emplace_back(*a, *b);
              indices.push_back(i);
            }),
            0);
  // Straight segments give one edge each, the last back to the first anchor.
  ASSERT_EQ(edges.size(), 3u);
  // The index restarts with the segment, so three one-edge segments report 0 three times and not
  // 0, 1, 2.
  EXPECT_EQ(indices, (std::vector<int16_t>{0, 0, 0}));
  EXPECT_EQ(edges[1].first.h, 10 * kOne);
  EXPECT_EQ(edges[1].second.v, 10 * kOne);
  EXPECT_EQ(edges[2].second.h, 0);
  // A curved segment counts its edges from 0.
  f->control_points[0].c1x = 5 * kOne;
  // Moving the first control to (5, -8) bends segment 0 alone. The two straight ones still add one
  // index apiece, so more than four in all means that the curve gave at least three.
  f->control_points[0].c1y = -8 * kOne;
  indices.clear();
  for_each_path_curve_edge(0, f, [&](const LongPoint*, const LongPoint*, int16_t i) { indices.push_back(i); });
  ASSERT_GT(indices.size(), 4u);
  EXPECT_EQ(indices[0], 0);
  EXPECT_EQ(indices[1], 1);
  // The three records stay in the vector; the count alone makes the path empty.
  f->control_point_count = 0;
  EXPECT_EQ(for_each_path_curve_edge(0, f, [](const LongPoint*, const LongPoint*, int16_t) {}), 0);
  free_frisket(f);
}

}  // namespace
