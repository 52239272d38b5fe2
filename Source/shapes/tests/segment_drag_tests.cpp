// Dragging a point of a segment: a straight segment travels with its anchors and stays
// straight, a curved one bends through the pointer by its inner controls alone; the press must
// land inside the segment, and every drag is one "curve_move" record that plays back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/curve_hits.h"
#include "shapes/segment_drag.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_geometry.h"
#include "document/layers/new_shapes.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

LongPoint px(double h, double v) { return LongPoint{static_cast<int32_t>(h * kOne), static_cast<int32_t>(v * kOne)}; }
LongPoint at(const int32_t p[2]) { return LongPoint{p[0], p[1]}; }

// The cubic's point at t in document pixels.
void bezier(const LongPoint q[4], double t, double& x, double& y) {
  const double u = 1 - t, w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  x = y = 0;
  for (int k = 0; k < 4; ++k) x += w[k] * q[k].h / 65536.0, y += w[k] * q[k].v / 65536.0;
}

// How near the cubic comes to (x, y), sampled finely.
double nearest(const LongPoint q[4], double x, double y) {
  double best = 1e9;
  for (int k = 0; k <= 4000; ++k) {
    double bx, by;
    bezier(q, k / 4000.0, bx, by);
    best = std::min(best, std::hypot(bx - x, by - y));
  }
  return best;
}

// The point at t of the reshaped curve lies where the old one was plus the drag.
TEST(SegmentReshape, TheDraggedPointFollowsThePointer) {
  const LongPoint p0 = px(0, 0), p3 = px(90, 0);
  LongPoint p1 = px(20, 30), p2 = px(60, 40);
  const LongPoint old[4] = {p0, p1, p2, p3};
  double x, y;
  bezier(old, 0.4, x, y);
  ASSERT_TRUE(reshape_segment_through_point(p0, p1, p2, p3, static_cast<int32_t>(0.4 * kOne), px(5, 8)));
  const LongPoint now[4] = {p0, p1, p2, p3};
  double nx, ny;
  bezier(now, 0.4, nx, ny);
  EXPECT_NEAR(nx, x + 5, 0.02);
  EXPECT_NEAR(ny, y + 8, 0.02);
  // The handles keep their directions: each control moved along its own handle.
  EXPECT_NEAR(std::atan2(p1.v, p1.h), std::atan2(30.0, 20.0), 1e-3);
}

// Handles nearly in line only grow or shrink by the drag's length.
TEST(SegmentReshape, NearlyParallelHandlesOnlyChangeTheirLengths) {
  const LongPoint p0 = px(0, 0), p3 = px(30, 0);
  LongPoint p1 = px(10, 0), p2 = px(20, 0);
  ASSERT_TRUE(reshape_segment_through_point(p0, p1, p2, p3, kOne / 2, px(3, 4)));
  EXPECT_NEAR(p1.h / 65536.0, 15, 1e-3);
  EXPECT_EQ(p1.v, 0);
  EXPECT_NEAR(p2.h / 65536.0, 25, 1e-3);
  EXPECT_EQ(p2.v, 0);
}

// A control retracted onto its anchor stays there; the curve still passes the dragged point.
TEST(SegmentReshape, ARetractedControlStaysAndTheOtherBends) {
  const LongPoint p0 = px(0, 0), p3 = px(80, 0);
  LongPoint p1 = p0, p2 = px(60, 40);
  const LongPoint old[4] = {p0, p1, p2, p3};
  double x, y;
  bezier(old, 0.5, x, y);
  ASSERT_TRUE(reshape_segment_through_point(p0, p1, p2, p3, kOne / 2, px(4, 6)));
  EXPECT_EQ(p1.h, p0.h);
  EXPECT_EQ(p1.v, p0.v);
  const LongPoint now[4] = {p0, p1, p2, p3};
  EXPECT_LT(nearest(now, x + 4, y + 6), 0.05);
  // The mirror case, the control at the far anchor retracted.
  LongPoint q1 = px(20, 40), q2 = p3;
  ASSERT_TRUE(reshape_segment_through_point(p0, q1, q2, p3, kOne / 2, px(4, 6)));
  EXPECT_EQ(q2.h, p3.h);
  const LongPoint mirror_old[4] = {p0, px(20, 40), p3, p3};
  bezier(mirror_old, 0.5, x, y);
  const LongPoint mirror_now[4] = {p0, q1, q2, p3};
  EXPECT_LT(nearest(mirror_now, x + 4, y + 6), 0.05);
}

TEST(SegmentReshape, ACollapsedSegmentCannotBeBent) {
  LongPoint p1 = px(0, 0), p2 = px(40, 0);
  // The far control on its anchor too: nothing to solve with.
  EXPECT_FALSE(reshape_segment_through_point(px(0, 0), p1, p2, px(40, 0), kOne / 2, px(0, 5)));
}

class SegmentDrag : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

TEST_F(SegmentDrag, AStraightSegmentMovesWithItsAnchorsAndNeighbouringHandles) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50), corner(10, 50)}), false);
  ASSERT_NE(s, nullptr);
  recording.bytes.clear();
  ASSERT_TRUE(drag_curve_segment(nullptr, px(30, 10), px(40, 10)));
  EXPECT_EQ(pt(s, 0).anchor[0], 20 * kOne);
  EXPECT_EQ(pt(s, 1).anchor[0], 60 * kOne);
  EXPECT_EQ(pt(s, 0).out_control[0], 20 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 60 * kOne);
  EXPECT_EQ(pt(s, 1).out_control[0], 60 * kOne);   // point 1's own handle went with it
  EXPECT_EQ(pt(s, 3).in_control_next[0], 20 * kOne);  // the handle arriving at point 0 too
  EXPECT_EQ(pt(s, 2).anchor[0], 50 * kOne);           // the far points stay
  EXPECT_EQ(pt(s, 4).anchor[0], pt(s, 0).anchor[0]);  // the spare record follows point 0
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text, "curve_move fromx 30.00000 fromy 10.00000 tox 40.00000 toy 10.00000\n");
  undo_last_operation(false);
  EXPECT_EQ(pt(s, 0).anchor[0], 10 * kOne);
  EXPECT_EQ(pt(s, 1).anchor[0], 50 * kOne);
}

TEST_F(SegmentDrag, APressOnAnEndPointOrBesideTheOutlineDragsNothing) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(90, 10)}), true);
  ASSERT_NE(s, nullptr);
  recording.bytes.clear();
  EXPECT_FALSE(drag_curve_segment(nullptr, px(10, 10), px(20, 30)));  // t = 0
  EXPECT_FALSE(drag_curve_segment(nullptr, px(30, 30), px(40, 40)));  // nothing there
  s->flags |= kItemLocked;
  EXPECT_FALSE(drag_curve_segment(nullptr, px(30, 10), px(30, 20)));
  s->flags &= ~kItemLocked;
  s->flags |= kItemHidden;
  EXPECT_FALSE(drag_curve_segment(nullptr, px(30, 10), px(30, 20)));
  EXPECT_TRUE(recording.bytes.empty());
  EXPECT_EQ(pt(s, 0).anchor[1], 10 * kOne);
}

TEST_F(SegmentDrag, AMoveThatEndsWhereItBeganLeavesTheEditBeforeItAsTheNewestUndoStep) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50), corner(10, 50)}), false);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(drag_curve_segment(nullptr, px(30, 10), px(30, 20)));
  const UndoRecord* real_move = newest_undo_record(c);
  ASSERT_NE(real_move, nullptr);
  recording.bytes.clear();
  EXPECT_TRUE(drag_curve_segment(nullptr, px(30, 20), px(30, 20)));
  EXPECT_EQ(newest_undo_record(c), real_move);
  EXPECT_TRUE(recording.bytes.empty());
  EXPECT_EQ(pt(s, 0).anchor[1], 20 * kOne);
  undo_last_operation(false);  // the real move is still the one taken back
  EXPECT_EQ(pt(s, 0).anchor[1], 10 * kOne);
}

TEST_F(SegmentDrag, ACurvedSegmentIsBentThroughThePointerWhenPlayedBack) {
  std::vector<ShapeControlPoint> points = straight_path({corner(10, 50), corner(90, 50), corner(50, 120)});
  points[0].out_control[0] = 30 * kOne, points[0].out_control[1] = 20 * kOne;
  points[0].in_control_next[0] = 70 * kOne, points[0].in_control_next[1] = 25 * kOne;
  shape* s = add_shape_to_canvas(c, points, false);
  ASSERT_NE(s, nullptr);
  const LongPoint before[4] = {px(10, 50), px(30, 20), px(70, 25), px(90, 50)};
  double x, y;
  bezier(before, 0.5, x, y);
  CurveSegmentHit hit;
  ASSERT_TRUE(find_curve_segment_at_point(c, px(x, y), 2 * kOne, &hit));
  EXPECT_EQ(hit.index, 0);
  recording.bytes.clear();
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("curve_move fromx " + std::to_string(x) + " fromy " + std::to_string(y) +
                                      " tox " + std::to_string(x) + " toy " + std::to_string(y + 10) + "\n",
                                  &script));
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&script, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(curve_move_script_handler(kScriptPlay, &script, &h, nullptr));
  EXPECT_EQ(pt(s, 0).anchor[0], 10 * kOne);  // the anchors stay
  EXPECT_EQ(pt(s, 1).anchor[0], 90 * kOne);
  EXPECT_TRUE(pt(s, 0).point_flags & POINT_SEGMENT_SELECTED);
  const LongPoint after[4] = {px(10, 50), at(pt(s, 0).out_control), at(pt(s, 0).in_control_next), px(90, 50)};
  EXPECT_LT(nearest(after, x, y + 10), 0.25);
  EXPECT_EQ(recording.bytes.size(), 24u);  // played once, recorded once
}

}  // namespace
namespace {

// A rectangle as the shape tool makes it: each straight side flattens to its two anchors, and the
// parameter of a press halfway along the side is one half, not the end of the side before.
TEST_F(SegmentDrag, TheMiddleOfADrawnRectanglesSideIsHitHalfwayAndOnlyThatSideMoves) {
  ShortRect r{20, 20, 60, 100};
  shape* s = create_shape_from_defaults(c, &r, kShapeCodeRectangle, 4, -1);
  ASSERT_NE(s, nullptr);
  update_object_bounds(s);
  insert_new_shape(c, s, c->current_layer);
  CurveSegmentHit hit;
  ASSERT_TRUE(find_curve_segment_at_point(c, px(60, 20.5), 2 * kOne, &hit));
  EXPECT_EQ(hit.t, kOne / 2);
  ASSERT_TRUE(drag_curve_segment(nullptr, px(60, 20), px(60, 10)));
  for (int i = 0; i < s->point_count; ++i) {
    const int32_t y = shape_points(*s)[i].anchor[1];
    EXPECT_TRUE(y == 10 * kOne || y == 60 * kOne) << i;
  }
  EXPECT_LE(s->bounds.top, 10);
}

}  // namespace
