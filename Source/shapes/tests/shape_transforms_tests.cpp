// Skewing and rotating the selected shapes from the script commands: the two matrix conventions,
// subpaths transformed with their shape, the closing copy following, one undo step, and the
// records' text forms.
#include <gtest/gtest.h>

#include <string>

#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_transforms.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class ShapeTransforms : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
  }
  // Plays the one record the line compiles to, and gives the line it prints back.
  std::string play(const std::string& line) {
    ScriptSession s;
    EXPECT_TRUE(compile_script_string(line, &s)) << script_error_code;
    std::string printed;
    EXPECT_TRUE(print_session(&s, &printed));
    s.read_position = 0;
    ScriptRecordHeader h{};
    EXPECT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    ScriptCommandHandler handler = h.opcode == kRotateShapesOpcode ? rotate_shapes_script_handler : skew_shapes_script_handler;
    EXPECT_TRUE(handler(kScriptPlay, &s, &h, nullptr));
    return printed;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

// A quarter turn about (30, 20) takes (40, 20) to (30, 30); the matrix is kept in 2.30.
TEST_F(ShapeTransforms, ARotationTurnsEveryPointAboutTheAnchor) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(40, 20), corner(30, 10), corner(20, 20)}), false);
  ASSERT_NE(s, nullptr);
  s->selected = 1;
  recording.bytes.clear();
  const std::string printed =
      play("rotate_shapes matrix_xx 0 matrix_xy 1 matrix_yx -1 matrix_yy 0 anchor_x 30 anchor_y 20\n");
  EXPECT_EQ(printed, "rotate_shapes matrix_xx  0.00000 matrix_xy  1.00000 matrix_yx -1.00000 matrix_yy  0.00000 "
                     "anchor_x 30.00000 anchor_y 20.00000\n");
  EXPECT_NEAR(pt(s, 0).anchor[0] / 65536.0, 30.0, 1e-3);
  EXPECT_NEAR(pt(s, 0).anchor[1] / 65536.0, 30.0, 1e-3);
  EXPECT_NEAR(pt(s, 1).anchor[0] / 65536.0, 40.0, 1e-3);  // (30, 10) goes to (40, 20)
  EXPECT_EQ(pt(s, 3).anchor[0], pt(s, 0).anchor[0]);      // the closing copy follows
  std::string again;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &again));
  EXPECT_EQ(again, printed);
  undo_last_operation(false);
  EXPECT_EQ(pt(s, 0).anchor[0], 40 * kOne);
}

// A skew keeping its anchor: matrix_yx moves points down by their distance to the right of it;
// a subpath goes with its shape. The same numbers as a rotation would read the other entry.
TEST_F(ShapeTransforms, ASkewKeepsItsAnchorAndTakesTheSubpathsAlong) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 30), corner(10, 30)}), false);
  ASSERT_NE(s, nullptr);
  shape* hole = shapetest::loose_shape(straight_path({corner(30, 15), corner(40, 15), corner(40, 25)}), false);
  s->append_member(hole);
  s->selected = 1;
  play("skew_shapes matrix_xx 1 matrix_xy 0 matrix_yx 0.25 matrix_yy 1 anchor_x 10 anchor_y 10\n");
  EXPECT_EQ(pt(s, 0).anchor[0], 10 * kOne);
  EXPECT_EQ(pt(s, 0).anchor[1], 10 * kOne);
  EXPECT_EQ(pt(s, 1).anchor[1], 20 * kOne);  // 40 to the right: 10 down
  EXPECT_EQ(pt(s, 1).anchor[0], 50 * kOne);
  EXPECT_EQ(pt(hole, 1).anchor[1], (15 + 7) * kOne + kOne / 2);  // 30 to the right
  undo_last_operation(false);
  EXPECT_EQ(pt(s, 1).anchor[1], 10 * kOne);
  EXPECT_EQ(pt(hole, 1).anchor[1], 15 * kOne);
}

}  // namespace

namespace {

// The bounding-box scale on the applied axis only, a flag above 1 counting as 1; the playback
// records itself with the flags as 0 or 1 and is one undo step.
TEST_F(ShapeTransforms, TheHandleScaleChangesOnlyItsAxesAboutTheAnchor) {
  shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(30, 20), corner(10, 30)}), false);
  ASSERT_NE(s, nullptr);
  s->selected = 1;
  recording.bytes.clear();
  ScriptSession script;
  ASSERT_TRUE(compile_script_string(
                  "adjust_shape_handles x_apply 5 y_apply 0 x_factor 2 y_factor 3 anchor_x 10 anchor_y 10\n", &script))
      << script_error_code;
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&script, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(adjust_shape_handles_script_handler(kScriptPlay, &script, &h, nullptr));
  EXPECT_EQ(pt(s, 1).anchor[0], 50 * kOne);
  EXPECT_EQ(pt(s, 1).anchor[1], 20 * kOne);
  EXPECT_EQ(pt(s, 0).anchor[0], 10 * kOne);
  std::string text;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &text));
  EXPECT_EQ(text, "adjust_shape_handles x_apply 1 y_apply 0 x_factor  2.00000 y_factor  3.00000 anchor_x 10.00000 "
                  "anchor_y 10.00000\n");
  undo_last_operation(false);
  EXPECT_EQ(pt(s, 1).anchor[0], 30 * kOne);
}

}  // namespace
