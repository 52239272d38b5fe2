// The pen tool's clicks as playback gives them (the press point and the last drag point): a new
// path, points pulled by a drag, a corner made at the last point, the contour closed at the first
// point and painted by the curve paint bits, the pick distance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/tree/canvas.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "document/tree/shape.h"
#include "program_alerts.h"
#include "shape_window_fixture.h"
#include "shapes/default_shape.h"
#include "shapes/pen_tool.h"
#include "shapes/point_hits.h"
#include "shapes/shape_fields.h"

using shapetest::kOne;

namespace {

LongPoint px(int32_t h, int32_t v) { return LongPoint{h * kOne, v * kOne}; }

class PenTool : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    shapetest::ShapeWindowTest::SetUp();
    set_curve_paint_flags(0xA);  // open paths stroked, closed contours stroked
    pen_path() = nullptr;
  }
  shape* click(LongPoint p1, LongPoint p2) {
    EXPECT_EQ(pen_point_at(nullptr, p1, p2), 1);
    return dynamic_cast<shape*>(c->current_layer);
  }
  shape* click(LongPoint p) { return click(p, p); }
  static const ShapeControlPoint& point(shape* s, int i) { return shape_points(*s)[i]; }
};

TEST_F(PenTool, ClicksAddPointsToOneOpenPathAndADragPullsTheHandles) {
  shape* s = click(px(20, 20));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->point_count, 1);
  EXPECT_TRUE(s->flags & SHAPE_OPEN);
  EXPECT_TRUE(s->flags & SHAPE_STROKE);  // bit 0x2
  EXPECT_FALSE(s->flags & SHAPE_FILL);   // no bit 0x1
  EXPECT_EQ(click(px(60, 20), px(70, 30)), s);
  ASSERT_EQ(s->point_count, 2);
  // The new point leaves towards the drag and arrives mirrored.
  EXPECT_EQ(point(s, 1).out_control[0], 70 * kOne);
  EXPECT_EQ(point(s, 0).in_control_next[0], 50 * kOne);
  EXPECT_EQ(point(s, 0).in_control_next[1], 10 * kOne);
  EXPECT_TRUE(point(s, 1).point_flags & POINT_SELECTED);
  EXPECT_FALSE(point(s, 0).point_flags & POINT_SELECTED);
  EXPECT_EQ(click(px(60, 60)), s);
  EXPECT_EQ(s->point_count, 3);
  EXPECT_EQ(std::memcmp(&point(s, 0), &point(s, 3), sizeof(ShapeControlPoint)), 0);  // the repeat record
  size_t shapes = 0;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) ++shapes;
  EXPECT_EQ(shapes, 1u);
}

// A new path is a free shape named, like the rectangles and ovals, with the document's next shape
// number; the clicks that extend it do not count again.
TEST_F(PenTool, ANewPathIsNamedWithTheDocumentsNextShapeNumber) {
  testkit::ProgramAlerts program;  // the default shape names
  const int16_t before = c->shape_counter;
  shape* s = click(px(20, 20));
  ASSERT_NE(s, nullptr);
  click(px(60, 20));
  EXPECT_EQ(s->shape_code, kShapeCodeFree);
  EXPECT_EQ(c->shape_counter, before + 1);
  EXPECT_EQ(s->name, "Shape " + std::to_string(before + 1));
}

// A click on the first point closes the contour (before the last point is looked at) and paints
// it by bits 0x4 and 0x8; the next click starts a new path.
TEST_F(PenTool, AClickOnTheFirstPointClosesTheContour) {
  set_curve_paint_flags(0x4 | 0x2);  // closed contours filled, open paths stroked
  shape* s = click(px(20, 20));
  click(px(60, 20));
  click(px(22, 22));  // within five screen pixels of both ends once it is the third click
  EXPECT_EQ(s->point_count, 2);
  EXPECT_FALSE(s->flags & SHAPE_OPEN);
  EXPECT_TRUE(s->flags & SHAPE_FILL);
  EXPECT_FALSE(s->flags & SHAPE_STROKE);
  EXPECT_EQ(pen_path(), nullptr);
  shape* next = click(px(100, 100));
  EXPECT_NE(next, s);
  EXPECT_EQ(next->point_count, 1);
}

// The only point clicked again changes nothing; the last point clicked again without a drag is a
// corner with its leaving handle on its anchor, with a drag its handle follows.
TEST_F(PenTool, TheLastPointClickedAgainBecomesACorner) {
  shape* s = click(px(20, 20));
  click(px(21, 21));
  EXPECT_EQ(s->point_count, 1);
  click(px(60, 20), px(70, 20));
  click(px(61, 21));
  EXPECT_EQ(s->point_count, 2);
  EXPECT_TRUE(point(s, 1).point_flags & POINT_CORNER);
  EXPECT_EQ(point(s, 1).out_control[0], point(s, 1).anchor[0]);
  click(px(60, 20), px(60, 40));
  EXPECT_EQ(s->point_count, 2);
  EXPECT_EQ(point(s, 1).out_control[1], 40 * kOne);
}

// Over the end of the path being drawn whose other end is selected the cursor says the click
// closes it; over an open end of another contour that it continues elsewhere; else the pen.
TEST_F(PenTool, TheHoverCursorTellsWhatAClickWouldDo) {
  shape* s = click(px(20, 20));
  click(px(60, 20));
  auto over = [&](int h, int v) {
    Vantyr::Brisal::Tools::DocMousePoint point{};
    point.doc = c;
    point.doc_h = h;
    point.doc_v = v;
    return pen_hover_cursor(point);
  };
  EXPECT_EQ(over(20, 20), kPenCloseCursor);
  EXPECT_EQ(over(100, 100), kPenCursor);
  shape_points(*s)[1].point_flags &= ~POINT_SELECTED;
  EXPECT_EQ(over(20, 20), kPenOtherEndCursor);
  EXPECT_EQ(pen_path(), nullptr);
}

TEST_F(PenTool, ThePickDistanceIsFiveScreenPixels) {
  EXPECT_TRUE(points_within_pick_distance(area, px(10, 10), LongPoint{14 * kOne + kOne / 2, 10 * kOne}));
  EXPECT_FALSE(points_within_pick_distance(area, px(10, 10), px(15, 10)));
  EXPECT_FALSE(points_within_pick_distance(area, px(10, 10), px(10, 5)));
}

// The hit test finds anchors before handles and handles only on a point whose leaving segment is
// selected; clearing the point selections clears the repeat record too.
TEST_F(PenTool, HandlesAreHitOnlyOnSelectedSegments) {
  shape* s = click(px(20, 20));
  click(px(60, 20), px(60, 40));
  ShapeControlPoint* p = shape_points(*s);
  p[1].point_flags &= ~POINT_SEGMENT_SELECTED;
  EXPECT_FALSE(find_point_hit_in_canvas(c, px(60, 40), false));
  p[1].point_flags |= POINT_SEGMENT_SELECTED | kSegmentLeaves;
  ASSERT_TRUE(find_point_hit_in_canvas(c, px(60, 40), false));
  EXPECT_EQ(curve_hit().hit_part, kHitOutControl);
  EXPECT_EQ(curve_hit().hit_index, 1);
  ASSERT_TRUE(find_point_hit_in_canvas(c, px(61, 21), false));
  EXPECT_EQ(curve_hit().hit_part, kHitAnchor);
  p[s->point_count].point_flags |= POINT_SELECTED;
  clear_point_selections(c);
  for (int i = 0; i <= s->point_count; ++i) EXPECT_FALSE(p[i].point_flags & (POINT_SELECTED | POINT_SEGMENT_SELECTED));
}

// Each click leaves one "pen_point" record of its two points, printed as it parses; playing the
// text back gives the same records; a negative coordinate is kept.
TEST_F(PenTool, EachClickIsRecordedOnceAndPlaysBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  click(px(20, 20));
  click(px(60, 20), LongPoint{70 * kOne + kOne / 2, 3 * kOne});
  detach_recording_session(&recording);
  EXPECT_EQ(recording.bytes.size(), 2u * 24u);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text,
            "pen_point p1x 20.00000 p1y 20.00000 p2x 20.00000 p2y 20.00000\n"
            "pen_point p1x 60.00000 p1y 20.00000 p2x 70.50000 p2y  3.00000\n");
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled)) << script_error_code;
  EXPECT_EQ(compiled.bytes, recording.bytes);
  ScriptSession negative;
  ASSERT_TRUE(compile_script_string("pen_point p1x -4 p1y 2 p2x 3 p2y 4\n", &negative));
  std::string back;
  ASSERT_TRUE(print_session(&negative, &back));
  EXPECT_EQ(back.rfind("pen_point p1x -4.00000 ", 0), 0u) << back;
  EXPECT_FALSE(compile_script_string("pen_point p1x 1 p1y 2 p2x 3\n", &compiled));
}

}  // namespace
