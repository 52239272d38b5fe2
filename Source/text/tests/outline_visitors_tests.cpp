// The outline visitors over a hand-made square: its orientation, inside tests under both fill
// rules, bounds grown for a stroke, translation of closed and open contours, and deleting a tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "text/outlines/outline_tree.h"
#include "text/outlines/outline_visitors.h"

namespace {

// A contour through the corners with straight segments stored as cubics, controls at one and
// two thirds; closed unless open is set.
std::unique_ptr<OutlineNode> polygon(std::vector<FloatPoint> corners, bool open = false) {
  auto node = std::make_unique<OutlineNode>();
  node->flags = open ? kNewOutlineFlags : kOutlineFilled;
  const size_t n = corners.size();
  const size_t segments = open ? n - 1 : n;
  for (size_t i = 0; i < n; ++i) {
    OutlineRecord r;
    r.anchor = corners[i];
    r.control1 = r.control2 = r.anchor;
    if (i < segments) {
      const FloatPoint to = corners[(i + 1) % n];
      r.kind = kOutlineSegment;
      r.control1 = FloatPoint{corners[i].x + (to.x - corners[i].x) / 3, corners[i].y + (to.y - corners[i].y) / 3};
      r.control2 = FloatPoint{corners[i].x + 2 * (to.x - corners[i].x) / 3, corners[i].y + 2 * (to.y - corners[i].y) / 3};
    }
    node->records.push_back(r);
  }
  // The closing copy; an open contour keeps its first point there for a walk that closes it.
  node->records.push_back(node->records.front());
  return node;
}

std::unique_ptr<OutlineNode> square() { return polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

TEST(OutlineVisitors, TheSquaresAreaSumGivesItsOrientationEitherWayRound) {
  auto forward = square();
  CBoundaryOrientationProcs area(0);
  EXPECT_EQ(walk_outline_node(*forward, area), 0);
  EXPECT_DOUBLE_EQ(area.area_sum, -200);
  EXPECT_EQ(contour_orientation(*forward), 0);
  auto backward = polygon({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
  EXPECT_EQ(contour_orientation(*backward), 1);
  // Orienting to what it already is changes nothing; the other way turns it and refreshes the
  // closing copy.
  const std::vector<OutlineRecord> before = forward->records;
  ASSERT_TRUE(orient_outline(*forward, 0));
  EXPECT_EQ(forward->records.size(), before.size());
  EXPECT_EQ(forward->records[1].anchor.x, before[1].anchor.x);
  ASSERT_TRUE(orient_outline(*forward, 1));
  EXPECT_EQ(contour_orientation(*forward), 1);
  EXPECT_EQ(forward->records[4].anchor.x, forward->records[0].anchor.x);
  EXPECT_EQ(forward->records[4].anchor.y, forward->records[0].anchor.y);
}

struct InsideCase {
  FloatPoint point;
  bool even_odd;
  bool inside;
};

TEST(OutlineVisitors, ThePointInsideTestFollowsTheRayRulesAndHoles) {
  const InsideCase cases[] = {
      {{5, 5}, false, true},  {{5, 5}, true, true},  {{15, 5}, false, false},
      {{15, 5}, true, false}, {{-1, 5}, false, false},
  };
  for (const InsideCase& k : cases) {
    auto node = square();
    if (k.even_odd) node->flags |= kOutlineEvenOdd;
    EXPECT_EQ(point_in_outline(*node, k.point), k.inside) << k.point.x << "," << k.point.y << " " << k.even_odd;
  }
  // A diamond's side corners lie on the test point's row: each is counted once.
  auto diamond = polygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
  CPtInsideProcs at_corner_row({2, 5}, true);
  EXPECT_EQ(walk_outline_contour(*diamond, at_corner_row), 0);
  EXPECT_TRUE(point_in_outline(*diamond, {2, 5}));
  // A hole and an island inside the hole.
  auto outer = polygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}});
  auto hole = polygon({{5, 5}, {5, 25}, {25, 25}, {25, 5}});
  hole->children.push_back(polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
  outer->children.push_back(std::move(hole));
  EXPECT_TRUE(point_in_outline(*outer, {2, 15}));
  EXPECT_FALSE(point_in_outline(*outer, {7, 15}));
  EXPECT_TRUE(point_in_outline(*outer, {15, 15}));
  EXPECT_FALSE(point_in_outline(*outer, {40, 15}));
}

TEST(OutlineVisitors, BoundsGrowForAStrokeAndASquareCapOfAnOpenContour) {
  auto closed = square();
  closed->flags |= kOutlineStrokeBounds;
  closed->stroke_width = 2;
  closed->cap_join = 0x10;  // round joins: no mitre tips
  ASSERT_TRUE(compute_outline_bounds(*closed));
  EXPECT_FLOAT_EQ(closed->bounds.left, -1);
  EXPECT_FLOAT_EQ(closed->bounds.top, -1);
  EXPECT_FLOAT_EQ(closed->bounds.right, 11);
  EXPECT_FLOAT_EQ(closed->bounds.bottom, 11);
  auto open = polygon({{0, 0}, {10, 0}, {10, 10}}, true);
  open->flags |= kOutlineStrokeBounds;
  open->stroke_width = 2;
  open->cap_join = 0x10 | kOutlineSquareCap;
  ASSERT_TRUE(compute_outline_bounds(*open));
  EXPECT_FLOAT_EQ(open->bounds.left, -1.5f);
  EXPECT_FLOAT_EQ(open->bounds.right, 11.5f);
  // The wedge's sharp tip at (20, 5) is mitred sqrt(17) (its mitre ratio, the width being 2)
  // beyond the anchor within a limit of 10; a limit of 4 cuts the tip off and leaves the outset.
  for (float limit : {10.0f, 4.0f}) {
    auto wedge = polygon({{0, 0}, {20, 5}, {0, 10}});
    wedge->flags |= kOutlineStrokeBounds;
    wedge->stroke_width = 2;
    wedge->miter_limit = limit;
    wedge->cap_join = 0;
    for (OutlineRecord& r : wedge->records) r.kind |= kOutlineMitredJoin;
    ASSERT_TRUE(compute_outline_bounds(*wedge));
    EXPECT_NEAR(wedge->bounds.right, limit > 5 ? 20 + std::sqrt(17.0f) : 21, 1e-4) << limit;
  }
}

TEST(OutlineVisitors, TranslationMovesEveryPointOfClosedAndOpenContoursAndTheirBounds) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    auto node = open ? polygon({{0, 0}, {10, 0}, {10, 10}}, true) : square();
    node->children.push_back(polygon({{2, 2}, {2, 8}, {8, 8}, {8, 2}}));
    ASSERT_TRUE(compute_outline_bounds(*node));
    const std::vector<OutlineRecord> before = node->records;
    const FloatRect child_bounds = node->children[0]->bounds;
    translate_outline(*node, {3, 4});
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_FLOAT_EQ(node->records[i].anchor.x, before[i].anchor.x + 3) << i;
      EXPECT_FLOAT_EQ(node->records[i].anchor.y, before[i].anchor.y + 4) << i;
      EXPECT_FLOAT_EQ(node->records[i].control1.x, before[i].control1.x + 3) << i;
      EXPECT_FLOAT_EQ(node->records[i].control2.y, before[i].control2.y + 4) << i;
    }
    EXPECT_FLOAT_EQ(node->children[0]->records[0].anchor.x, 5);
    EXPECT_FLOAT_EQ(node->children[0]->bounds.left, child_bounds.left + 3);
    EXPECT_FLOAT_EQ(node->bounds.top, 4);
  }
}

// A visitor that stops at the third flattened point of the second segment: the walk tells where.
TEST(OutlineVisitors, AStoppingVisitorLeavesWhereItStoppedAndInvertingTurnsTheAnswer) {
  struct StopAtThird : DTShapeProcs {
    explicit StopAtThird(int16_t flags) : DTShapeProcs(flags) {}
    int32_t LineTo(FloatPoint, OutlineRecord& r) override { return (&r == second && ++seen == 3) ? 1 : 0; }
    OutlineRecord* second = nullptr;
    int seen = 0;
  };
  auto node = square();
  StopAtThird plain(kVisitStop | kVisitPoints);
  plain.second = &node->records[1];
  EXPECT_EQ(walk_outline_node(*node, plain), 1);
  EXPECT_EQ(plain.stop_index, 1);
  EXPECT_EQ(plain.stop_contour, node.get());
  StopAtThird inverted(kVisitStop | kVisitInvert | kVisitPoints);
  inverted.second = &node->records[1];
  EXPECT_EQ(walk_outline_node(*node, inverted), 0);
  StopAtThird never(kVisitStop | kVisitInvert | kVisitPoints);
  EXPECT_EQ(walk_outline_node(*node, never), 1);
}

TEST(OutlineVisitors, DeletingANodeEmptiesItsChildrenAndRecords) {
  auto node = square();
  node->children.push_back(square());
  node->children[0]->children.push_back(square());
  delete_outline_node(node.get(), false);
  EXPECT_TRUE(node->children.empty());
  EXPECT_TRUE(node->records.empty());
  delete_outline_node(node.release(), true);
}

}  // namespace
