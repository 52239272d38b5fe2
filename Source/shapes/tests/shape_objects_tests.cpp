// A shape's bounds with its stroke and mitre tips, the change bracket, the outline hit test and
// the redraw area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "document/tree/shape.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_hit_testing.h"
#include "shapes/shape_records.h"
#include "tbx_fixed.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

TEST(ShapeObjects, AOnePointShapeIsBoundedByItsAnchorAndOutgoingHandleAlone) {
  ShapeControlPoint p = corner(10, 20);
  p.out_control[0] = 14 * kOne;
  p.out_control[1] = 18 * kOne;
  p.in_control_next[0] = 90 * kOne;  // the lone curve loops out here, but does not count
  shape* s = loose_shape({p}, false);
  shape* sub = loose_shape(straight_path({corner(0, 0), corner(100, 100)}), false);
  s->append_member(sub);
  update_object_bounds(s);
  const ShapeBounds b = shape_exact_bounds(*s);
  EXPECT_EQ(b.left, 10 * kOne);
  EXPECT_EQ(b.top, 18 * kOne);
  EXPECT_EQ(b.right, 14 * kOne);
  EXPECT_EQ(b.bottom, 20 * kOne);
  EXPECT_EQ(shape_exact_bounds(*sub).right, 100 * kOne);  // the subpath keeps its own
  EXPECT_FALSE(s->flags & SHAPE_CHANGING);
  delete s;
}

TEST(ShapeObjects, AStrokeWidensTheBoundsByHalfItsWidthAndAProjectingCapOfAnOpenContourByMore) {
  struct Case {
    bool open;
    uint8_t cap_join;
    int32_t grow;
  };
  // Round joins: no mitre tips.
  for (const Case& k : {Case{false, 0x12, 2 * kOne}, Case{true, 0x12, 3 * kOne}, Case{true, 0x11, 2 * kOne}}) {
    shape* s = loose_shape(straight_path({corner(10, 10), corner(30, 10), corner(30, 20)}), k.open);
    s->flags |= SHAPE_STROKE;
    s->stroke_width = 4 * kOne;
    shape_cap_join(*s) = k.cap_join;
    update_object_bounds(s);
    const ShapeBounds b = shape_exact_bounds(*s);
    EXPECT_EQ(b.left, 10 * kOne - k.grow) << k.open << int(k.cap_join);
    EXPECT_EQ(b.bottom, 20 * kOne + k.grow) << k.open << int(k.cap_join);
    EXPECT_EQ(s->bounds.left, (10 * kOne - k.grow) >> 16);
    EXPECT_EQ(s->origin_v, (10 * kOne - k.grow) >> 16);
    delete s;
  }
}

TEST(ShapeObjects, AnAcuteMitreJoinAddsItsTipOnlyWithinTheMitreLimit) {
  // The corner at (20, 0) turns back by about 153 degrees: a mitre ratio of about 4.35, the tip
  // at about (28.47, -2) for a stroke 4 wide.
  const double v = (-400.0 - std::sqrt(500.0) * 20.0) / 200.0;
  const double ratio = std::sqrt(v * v + 1);
  for (double limit : {ratio - 0.01, ratio + 0.01}) {
    shape* s = loose_shape(straight_path({corner(0, 0), corner(20, 0), corner(0, 10)}), true);
    s->flags |= SHAPE_STROKE;
    s->stroke_width = 4 * kOne;
    shape_cap_join(*s) = 0x00;  // mitre join, butt cap
    shape_miter_limit(*s) = static_cast<uint32_t>(limit * kOne);
    update_object_bounds(s);
    const ShapeBounds b = shape_exact_bounds(*s);
    if (limit < ratio) {
      EXPECT_EQ(b.right, 22 * kOne);
    } else {
      EXPECT_NEAR(b.right / 65536.0, 20 - 20 * v * 0.1, 1e-4);
      EXPECT_EQ(b.top, -2 * kOne);
    }
    delete s;
  }
}

TEST(ShapeObjects, NestedChangeBracketsLeaveTheMarkToTheOutermost) {
  shape s;
  const int16_t outer = shape_begin_change(s);
  EXPECT_EQ(outer, 1);
  const int16_t inner = shape_begin_change(s);
  EXPECT_EQ(inner, 0);
  shape_end_change(s, static_cast<uint8_t>(inner));
  EXPECT_TRUE(s.flags & SHAPE_CHANGING);
  shape_end_change(s, static_cast<uint8_t>(outer));
  EXPECT_FALSE(s.flags & SHAPE_CHANGING);
}

TEST(ShapeObjects, DistancesAreMeasuredToTheNearestPointOfTheFlattenedSegment) {
  EXPECT_EQ(point_distance(FixedPoint{0, 0}, FixedPoint{3 * kOne, 4 * kOne}), 5 * kOne);
  const std::vector<ShapeControlPoint> line = straight_path({corner(0, 0), corner(10, 0)});
  struct Case {
    int32_t x, y, expected;
  };
  for (const Case& k : {Case{5, 3, 3}, Case{-3, 4, 5}, Case{13, -4, 5}, Case{10, 0, 0}})
    EXPECT_EQ(segment_distance(line[0], line[1], FixedPoint{k.x * kOne, k.y * kOne}, kOne), k.expected * kOne)
        << k.x << "," << k.y;
  // A piece no longer than the minimum edge counts as its end points.
  EXPECT_EQ(segment_distance(line[0], line[1], FixedPoint{5 * kOne, 0}, 20 * kOne), 5 * kOne);
}

class ShapeObjectsInWindow : public shapetest::ShapeWindowTest {};

TEST_F(ShapeObjectsInWindow, TheHitTestFollowsTheOwnContourSkipsHiddenItemsAndNeedsAWindow) {
  shape* s = loose_shape(straight_path({corner(10, 10), corner(50, 10), corner(50, 50)}), true);
  const int32_t zoom = area->Zoom();
  ASSERT_GT(zoom, 0);
  const int32_t tolerance = 5 * kOne;
  // Tolerances are in window pixels: the distance in document pixels is scaled by the zoom.
  const FixedPoint near_top{30 * kOne, 10 * kOne + tbx_fixed_div(4 * kOne, zoom)};
  const FixedPoint far_top{30 * kOne, 10 * kOne + tbx_fixed_div(6 * kOne, zoom)};
  const FixedPoint closing{30 * kOne, 30 * kOne};  // on the line from the last point to the first
  EXPECT_TRUE(shape_hit_test(*s, near_top, tolerance, 0));
  EXPECT_FALSE(shape_hit_test(*s, far_top, tolerance, 0));
  EXPECT_FALSE(shape_hit_test(*s, closing, tolerance, 0));
  s->flags &= ~SHAPE_OPEN;
  EXPECT_TRUE(shape_hit_test(*s, closing, tolerance, 0));
  s->flags |= kItemHidden;
  EXPECT_FALSE(shape_hit_test(*s, near_top, tolerance, 0));
  EXPECT_TRUE(shape_hit_test(*s, near_top, tolerance, 1));
  delete s;
}

TEST_F(ShapeObjectsInWindow, TheRedrawAreaTakesInHandlesThatStickOutOfTheOutline) {
  std::vector<ShapeControlPoint> points = straight_path({corner(10, 10), corner(40, 10)});
  points[0].out_control[1] = 100 * kOne;  // a handle far below the flat curve
  points[0].in_control_next[1] = -90 * kOne;
  shape* s = loose_shape(points, true);
  c->append_child(s);
  LongRect extent{};
  shape_control_extent(s, extent);
  EXPECT_EQ(extent.bottom, 100 * kOne);
  EXPECT_EQ(extent.top, -90 * kOne);
  ShortRect w{};
  ASSERT_FALSE(shape_window_bounds(*c, s, w));
  const ShortPoint handle = c->doc_fixed_to_window_point(FixedPoint{10 * kOne, 100 * kOne});
  EXPECT_GE(w.bottom, handle.v + 4);
  refresh_layer_object_view(s);  // marks the shape changed
  EXPECT_NE(s->changed, 0);
}

}  // namespace

namespace {

// 1 when the anchors' polygon has a signed area of at most 0 with y running down.
int direction_of(const shape& s) {
  const ShapeControlPoint* p = shape_points(s);
  double area = 0;
  for (int16_t i = 0; i < s.point_count; ++i) {
    const ShapeControlPoint& a = p[i];
    const ShapeControlPoint& b = p[(i + 1) % s.point_count];
    area += (double(b.anchor[0]) - a.anchor[0]) * (double(a.anchor[1]) + b.anchor[1]);
  }
  return area <= 0 ? 1 : 0;
}

TEST(ShapeObjects, OrientingTurnsTheContourBackwardsAndItsSubpathsTheOtherWay) {
  std::vector<ShapeControlPoint> points = straight_path({corner(0, 0), corner(10, 0), corner(10, 10), corner(0, 10)});
  points[1].out_control[0] = 14 * kOne;  // a curved side: its controls must travel with it
  points[1].out_control[1] = 2 * kOne;
  shape* s = loose_shape(points, false);
  shape* hole = loose_shape(straight_path({corner(2, 2), corner(6, 2), corner(6, 6)}), false);
  s->append_member(hole);
  ASSERT_EQ(direction_of(*s), 1);
  orient_shape_contours(s, 0);
  EXPECT_EQ(direction_of(*s), 0);
  EXPECT_EQ(direction_of(*hole), 1);
  const ShapeControlPoint* p = shape_points(*s);
  // Old point 1 -> 2 ran (10,0) -> (10,10) leaving through (14,2); backwards it arrives there.
  EXPECT_EQ(p[1].anchor[1], 10 * kOne);
  EXPECT_EQ(p[1].in_control_next[0], 14 * kOne);
  EXPECT_EQ(p[1].in_control_next[1], 2 * kOne);
  EXPECT_EQ(std::memcmp(&p[4], &p[0], sizeof p[0]), 0);
  orient_shape_contours(s, 0);  // already so: nothing moves
  EXPECT_EQ(shape_points(*s)[1].in_control_next[0], 14 * kOne);
  shape* open = loose_shape(straight_path({corner(0, 0), corner(10, 0), corner(10, 10)}), true);
  const int before = direction_of(*open);
  orient_shape_contours(open, static_cast<int16_t>(1 - before));
  EXPECT_EQ(direction_of(*open), before);
  delete open;
  delete s;
}

// A hole that encloses nothing (three points on one line, or a closed one of two points) has no
// direction: orienting its shape, however often, leaves its points as they are.
TEST(ShapeObjects, OrientingLeavesAHoleThatEnclosesNothingAsItIs) {
  const std::vector<std::vector<ShapeControlPoint>> flat = {
      straight_path({corner(2, 2), corner(4, 4), corner(8, 8)}),
      straight_path({corner(3, 6), corner(7, 2)}),
  };
  for (const auto& points : flat) {
    SCOPED_TRACE(points.size());
    shape* s = loose_shape(straight_path({corner(0, 0), corner(10, 0), corner(10, 10), corner(0, 10)}), false);
    shape* hole = loose_shape(points, false);
    s->append_member(hole);
    const std::vector<ShapeControlPoint> before(shape_points(*hole), shape_points(*hole) + hole->point_count + 1);
    for (int round = 0; round < 2; ++round) {
      orient_shape_contours(s, 1);
      EXPECT_EQ(std::memcmp(shape_points(*hole), before.data(), before.size() * sizeof before[0]), 0) << round;
    }
    delete s;
  }
}

}  // namespace
