// Splitting a segment exactly at a parameter, and the add-point click that finds the segment
// under it and splits it there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/curve_hits.h"
#include "shapes/point_clicks.h"
#include "shapes/shape_fields.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }

double cubic(double p0, double p1, double p2, double p3, double t) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// A straight segment split in its middle: the new anchor halfway, the first half's arriving
// handle at the quarter point and the second half's leaving handle at three quarters; the
// closing segment of a closed contour ends at point 0.
TEST(SplitShapeSegment, AStraightSegmentSplitsAtItsMiddleWithQuarterHandles) {
  shape* s = loose_shape(straight_path({corner(0, 0), corner(80, 0), corner(80, 40)}), false);
  split_shape_segment(s, 0, 0x8000);
  ASSERT_EQ(s->point_count, 4);
  EXPECT_EQ(pt(s, 1).anchor[0], 40 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 20 * kOne);
  EXPECT_EQ(pt(s, 1).out_control[0], 60 * kOne);
  EXPECT_EQ(pt(s, 1).in_control_next[0], 80 * kOne);
  EXPECT_EQ(pt(s, 1).point_flags, kSegmentLeaves);
  split_shape_segment(s, 3, 0x8000);  // from (80, 40) back to (0, 0)
  ASSERT_EQ(s->point_count, 5);
  EXPECT_EQ(pt(s, 4).anchor[0], 40 * kOne);
  EXPECT_EQ(pt(s, 4).anchor[1], 20 * kOne);
  EXPECT_EQ(pt(s, 5).anchor[0], pt(s, 0).anchor[0]);  // the closing copy
  release_cruiser(s);
}

// A curved segment: the new anchor lies on the old curve at the parameter, and both halves
// run through the curve's points of their own halves.
TEST(SplitShapeSegment, ACurvedSegmentsHalvesRunAlongTheOldCurve) {
  std::vector<ShapeControlPoint> pts = {corner(0, 0), corner(90, 0)};
  pts[0].out_control[0] = 10 * kOne, pts[0].out_control[1] = 60 * kOne;
  pts[0].in_control_next[0] = 80 * kOne, pts[0].in_control_next[1] = 60 * kOne;
  shape* s = loose_shape(pts, true);
  const double x[4] = {0, 10, 80, 90}, y[4] = {0, 60, 60, 0};
  split_shape_segment(s, 0, 0x4000);
  ASSERT_EQ(s->point_count, 3);
  EXPECT_NEAR(pt(s, 1).anchor[0] / 65536.0, cubic(x[0], x[1], x[2], x[3], 0.25), 0.01);
  EXPECT_NEAR(pt(s, 1).anchor[1] / 65536.0, cubic(y[0], y[1], y[2], y[3], 0.25), 0.01);
  // The second half at its own middle is the old curve at 0.625.
  const ShapeControlPoint& n = pt(s, 1);
  const ShapeControlPoint& e = pt(s, 2);
  EXPECT_NEAR(cubic(n.anchor[0], n.out_control[0], n.in_control_next[0], e.anchor[0], 0.5) / 65536.0,
              cubic(x[0], x[1], x[2], x[3], 0.625), 0.02);
  EXPECT_NEAR(cubic(n.anchor[1], n.out_control[1], n.in_control_next[1], e.anchor[1], 0.5) / 65536.0,
              cubic(y[0], y[1], y[2], y[3], 0.625), 0.02);
  release_cruiser(s);
}

class AddPoint : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
};

// A click on an edge inserts a selected point there, recorded and undoable; a click on an
// anchor or off the outline changes nothing and records nothing.
TEST_F(AddPoint, AClickOnTheOutlineSplitsTheSegmentUnderIt) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(110, 10), corner(110, 60)}), false);
  ASSERT_NE(s, nullptr);
  recording.bytes.clear();
  insert_point_at(area, LongPoint{40 * kOne, 10 * kOne});
  ASSERT_EQ(s->point_count, 4);
  EXPECT_NEAR(pt(s, 1).anchor[0] / 65536.0, 40.0, 1.0);
  EXPECT_EQ(pt(s, 1).anchor[1], 10 * kOne);
  EXPECT_TRUE(pt(s, 1).point_flags & POINT_SELECTED);
  EXPECT_TRUE(pt(s, 0).point_flags & POINT_SEGMENT_SELECTED);
  std::string text;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &text));
  EXPECT_EQ(text, "control_point_add x 40.00000 y 10.00000\n");
  undo_last_operation(false);
  EXPECT_EQ(s->point_count, 3);

  recording.bytes.clear();
  insert_point_at(area, LongPoint{110 * kOne, 10 * kOne});  // an anchor
  insert_point_at(area, LongPoint{60 * kOne, 150 * kOne});  // nowhere near
  EXPECT_EQ(s->point_count, 3);
  EXPECT_TRUE(recording.bytes.empty());
}

// With a laid-out text layer current the add-point tool's press belongs to the text: a text that
// follows no curve takes it and nothing else changes, even over a shape's edge.
TEST_F(AddPoint, APressWhileATextLayerIsCurrentLeavesTheShapesAlone) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(110, 10), corner(110, 60)}), false);
  ASSERT_NE(s, nullptr);
  text_cruiser* t = create_text_layer(10 * kOne, 80 * kOne, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  std::strcpy(t->text_record->requested_text, "Words");
  t->text_record->retype_text();
  layout_text_layer(t);
  c->append_child(t);
  Vantyr::Brisal::Tools::DocMousePoint press;
  press.doc = c;
  press.view = area;
  press.doc_h = 40;
  press.doc_v = 10;
  c->current_layer = t;
  add_point_tool_mouse_down(press);
  EXPECT_EQ(s->point_count, 3);
  c->current_layer = s;
  add_point_tool_mouse_down(press);
  EXPECT_EQ(s->point_count, 4);
}

}  // namespace
