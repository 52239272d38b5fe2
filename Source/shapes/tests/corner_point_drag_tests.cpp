// The corner point tool's drag as playback repeats it: from an anchor it pulls symmetric handles
// (or retracts both near the anchor), from a visible handle it switches the point between smooth
// and corner; every drag is one "corner_click" record.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/corner_point_drag.h"
#include "shapes/shape_fields.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

LongPoint px(double h, double v) { return LongPoint{static_cast<int32_t>(h * kOne), static_cast<int32_t>(v * kOne)}; }

class CornerDrag : public shapetest::ShapeRecordingTest {
 protected:
  shape* path() {
    shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(90, 10)}), true);
    EXPECT_NE(s, nullptr);
    return s;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

TEST_F(CornerDrag, AnAnchorDragPullsSymmetricHandlesAndANearReleaseRetractsThem) {
  shape* s = path();
  recording.bytes.clear();
  drag_curve_point_at(px(50, 10), px(60, 20));
  EXPECT_EQ(pt(s, 1).out_control[0], 60 * kOne);
  EXPECT_EQ(pt(s, 1).out_control[1], 20 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 40 * kOne);  // mirrored about the anchor
  EXPECT_EQ(pt(s, 0).in_control_next[1], 0);
  EXPECT_TRUE(pt(s, 1).point_flags & POINT_SELECTED);
  drag_curve_point_at(px(50, 10), px(52, 12));  // within three pixels: both retracted
  EXPECT_EQ(pt(s, 1).out_control[0], 50 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 50 * kOne);
  EXPECT_EQ(recording.bytes.size(), 2u * 24u);
  drag_curve_point_at(px(150, 150), px(160, 160));  // nothing there: nothing recorded
  EXPECT_EQ(recording.bytes.size(), 2u * 24u);
}

// A smooth point's handle dragged makes it a corner and moves that handle alone; dragged again
// it is smooth and the opposite handle jumps to the reflection.
TEST_F(CornerDrag, AHandleDragSwitchesThePointBetweenSmoothAndCorner) {
  shape* s = path();
  drag_curve_point_at(px(50, 10), px(60, 20));
  pt(s, 1).point_flags = (pt(s, 1).point_flags | POINT_SEGMENT_SELECTED) & ~POINT_CORNER;  // smooth, handles shown
  const int32_t opposite = pt(s, 0).in_control_next[0];
  drag_curve_point_at(px(60, 20), px(70, 10));
  EXPECT_TRUE(pt(s, 1).point_flags & POINT_CORNER);
  EXPECT_EQ(pt(s, 1).out_control[0], 70 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], opposite);
  pt(s, 1).point_flags |= POINT_SEGMENT_SELECTED;
  drag_curve_point_at(px(70, 10), px(70, 30));
  EXPECT_FALSE(pt(s, 1).point_flags & POINT_CORNER);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 30 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[1], -10 * kOne);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_NE(text.find("corner_click start_x 70.00000 start_y 10.00000 end_x 70.00000 end_y 30.00000\n"),
            std::string::npos);
}

// A click on an anchor whose handles already lie on it leaves the outline as it was: no undo step,
// nothing recorded, the earlier step still the newest; a click on a handled anchor retracts them.
TEST_F(CornerDrag, AClickThatChangesNothingLeavesNoUndoStepAndNothingRecorded) {
  shape* s = path();
  drag_curve_point_at(px(50, 10), px(60, 20));
  const UndoRecord* pulled = newest_undo_record(c);
  ASSERT_NE(pulled, nullptr);
  recording.bytes.clear();
  drag_curve_point_at(px(10, 10), px(10, 10));  // the first point's handles are on its anchor
  EXPECT_EQ(newest_undo_record(c), pulled);
  EXPECT_TRUE(recording.bytes.empty());
  EXPECT_TRUE(pt(s, 0).point_flags & POINT_SELECTED);
  drag_curve_point_at(px(50, 10), px(50, 10));
  EXPECT_EQ(pt(s, 1).out_control[0], 50 * kOne);
  EXPECT_EQ(pt(s, 0).in_control_next[0], 50 * kOne);
  EXPECT_NE(newest_undo_record(c), pulled);
  EXPECT_EQ(recording.bytes.size(), 24u);
}

}  // namespace
