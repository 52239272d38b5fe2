// Duplicate copies each selected shape right above itself, mapped through the duplicate
// transform about the source's centre and moved by its offsets; the dialog sets the transform
// (offsets at once, the matrix on OK) and records it; both commands play back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/files/resource_files.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "shape_window_fixture.h"
#include "shapes/shape_duplicates.h"
#include "shapes/shape_fields.h"
#include "tbx_resource.h"
#include "transform/duplicate_transform.h"
#include "transform/transform_mapping.h"
#include "view/tests/dialog_hand.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

// The tests reach duplication by direct calls, by script lines compiled and handed to the command
// handlers, and by the dialog itself, worked from a timer. What joins them is the one transform
// behind duplicate_transform(): the set command and the dialog write it, and duplicating reads it.
// It outlives a test, so the fixture saves it on the way in and restores it on the way out.
// Results are read from the control points of the layer linked after the source and from the text
// printed out of the recording session.
class ShapeDuplicates : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    saved_ = duplicate_transform();
  }
  void TearDown() override {
    // Without this a test that played or typed other scales would pass them on, and the tests that
    // count on offsets of 100 would depend on the run order.
    duplicate_transform() = saved_;
    ShapeRecordingTest::TearDown();
  }
  // A selected, current 40 by 20 rectangle from (10, 10).
  shape* source() {
    shape* s = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 30), corner(10, 30)}), false);
    EXPECT_NE(s, nullptr);
    s->selected = 1;
    c->set_current_layer(s);
    return s;
  }
  std::string play(const std::string& line) {
    ScriptSession s;
    EXPECT_TRUE(compile_script_string(line, &s)) << script_error_code;
    std::string printed;
    EXPECT_TRUE(print_session(&s, &printed));
    // Reading goes on from read_position, so it returns to 0 to make the header the first
    // record's, wherever printing left it.
    s.read_position = 0;
    ScriptRecordHeader h{};
    EXPECT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    // Any opcode but the duplicate one goes to the transform handler, so a line given here must be
    // one of these two commands.
    ScriptCommandHandler handler =
        h.opcode == kDuplicateShapesOpcode ? duplicate_shapes_script_handler : set_duplicate_transform_handler;
    EXPECT_TRUE(handler(kScriptPlay, &s, &h, nullptr));
    return printed;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
  LayerTransformValues saved_;
};

TEST_F(ShapeDuplicates, WithTheStartSettingsEachCopyLiesAHundredPixelsRightAndDownAboveItsSource) {
  shape* s = source();
  // Emptied once the source is in place, so the text compared below holds only what duplicating
  // recorded.
  recording.bytes.clear();
  duplicate_selected_shapes();
  auto* copy = dynamic_cast<shape*>(cruiser::from_link(s->link.next));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, s);
  EXPECT_EQ(pt(copy, 0).anchor[0], 110 * kOne);
  EXPECT_EQ(pt(copy, 2).anchor[1], 130 * kOne);
  // Four corners are stored as five points, the last repeating the first; it must move too, or the
  // contour would start at 110 and close at 10.
  EXPECT_EQ(pt(copy, 4).anchor[0], pt(copy, 0).anchor[0]);
  EXPECT_EQ(pt(s, 0).anchor[0], 10 * kOne);
  EXPECT_EQ(c->current_layer, copy);
  EXPECT_EQ(s->selected, 0);
  EXPECT_EQ(copy->selected, 1);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text, "duplicate_shapes\n");
  // Again: the copy of the copy, another hundred on.
  duplicate_selected_shapes();
  // The first call left the copy selected and the source not, so this one starts from the copy:
  // 110 + 100 = 210.
  auto* second = dynamic_cast<shape*>(cruiser::from_link(copy->link.next));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pt(second, 0).anchor[0], 210 * kOne);
  undo_last_operation(false);
  EXPECT_NE(copy->link.next, &second->link);
}

// A played-back transform: half as wide, twice as high, no offset; the copy keeps its centre.
TEST_F(ShapeDuplicates, APlayedTransformScalesEachCopyAboutItsSourcesCentre) {
  shape* s = source();
  EXPECT_EQ(play("set_duplicate_transform h_offset 0 v_offset 0 h_scale 0.5 v_scale 2 slant 0 angle 0\n"),
            "set_duplicate_transform h_offset 0.00 v_offset 0.00 h_scale    0.500 v_scale    2.000 slant 0.00 angle 0.00\n");
  recording.bytes.clear();
  play("duplicate_shapes\n");
  auto* copy = dynamic_cast<shape*>(cruiser::from_link(s->link.next));
  ASSERT_NE(copy, nullptr);
  // Across, the source runs from 10 to 50 about 30, so half the width gives 20 to 40; down, it
  // runs from 10 to 30 about 20, so twice the height gives 0 to 40.
  EXPECT_NEAR(pt(copy, 0).anchor[0] / 65536.0, 20, 0.01);  // centre (30, 20)
  EXPECT_NEAR(pt(copy, 1).anchor[0] / 65536.0, 40, 0.01);
  EXPECT_NEAR(pt(copy, 0).anchor[1] / 65536.0, 0, 0.01);
  EXPECT_NEAR(pt(copy, 2).anchor[1] / 65536.0, 40, 0.01);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text, "duplicate_shapes\n");  // played once, recorded once
}

TEST_F(ShapeDuplicates, AQuarterTurnComposesAndDecomposesBack) {
  // Angles are radians in 16.16 fixed point: 90 degrees is about 102944, and dividing by 65536
  // gives back 1.5708.
  TransformDecomposition parts{kOne, kOne, degrees_to_fixed_radians(90), 0};
  // A copy, so composing into it leaves the shared transform alone.
  LayerTransformValues t = duplicate_transform();
  compose_transform(parts, t);
  TransformDecomposition back;
  decompose_transform(t, back);
  EXPECT_NEAR(back.angle / 65536.0, 3.14159265 / 2, 1e-3);
  EXPECT_NEAR(back.h_scale / 65536.0, 1, 1e-3);
  EXPECT_NEAR(back.v_scale / 65536.0, 1, 1e-3);
  EXPECT_NEAR(back.slant / 65536.0, 0, 1e-3);
  int32_t p[2] = {10 * kOne, 0};
  // With the destination at zero the point is turned but not shifted.
  set_transform_value(t, kDestX, 0);
  set_transform_value(t, kDestY, 0);
  transform_point(t, p);
  // The angle turns against the y-down axis: (10, 0) goes to (0, -10).
  EXPECT_NEAR(p[0] / 65536.0, 0, 0.01);
  EXPECT_NEAR(std::fabs(p[1] / 65536.0), 10, 0.01);
}

// OK records what the dialog holds; with the box on, a vertical scale of 50 sets both.
TEST_F(ShapeDuplicates, TheDialogSetsBothScalesInProportionAndRecordsOnOk) {
  const int16_t resources = open_resource_file_path(BRISAL_SHAPES_RESOURCES_FIXTURE, 1);
  ASSERT_NE(resources, kNoResourceFile);
  viewtest::g_hand = viewtest::DialogHand{};
  viewtest::g_hand.desktop = &desktop;
  viewtest::g_hand.item_count = 25;
  viewtest::g_hand.text_items = {3, 5, 8};
  viewtest::g_hand.value_items = {7};
  // The label beside the vertical scale selects its text; typing replaces it.
  viewtest::g_hand.steps = {viewtest::press_item(11), viewtest::type_text(L"50"), viewtest::press_item(1)};
  // The dialog call returns only once the dialog has closed, so the steps must be set before it;
  // the dialog's own message loop delivers the timer calls that carry them out.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, viewtest::watch_dialog);
  recording.bytes.clear();
  EXPECT_EQ(run_duplicate_transform_dialog(), 1);
  KillTimer(nullptr, timer);
  tbx_close_resource_file(resources);
  ASSERT_EQ(viewtest::g_hand.shown_texts.size(), 3u);
  // Taken before the typing: the scales are shown in percent, so a factor of 1 reads 100.0.
  EXPECT_EQ(viewtest::g_hand.shown_texts[0], "100.0");
  EXPECT_EQ(viewtest::g_hand.shown_texts[1], "100.0");
  EXPECT_EQ(viewtest::g_hand.values, std::vector<int16_t>{1});
  TransformDecomposition parts;
  get_duplicate_transform_parameters(duplicate_transform(), parts);
  // Only the vertical scale was typed; the horizontal one follows because the box was on, and 50
  // percent is stored as 0.5.
  EXPECT_NEAR(parts.h_scale / 65536.0, 0.5, 1e-3);
  EXPECT_NEAR(parts.v_scale / 65536.0, 0.5, 1e-3);
  std::string text;
  ASSERT_TRUE(print_session(&recording, &text));
  EXPECT_EQ(text, "set_duplicate_transform h_offset 100.00 v_offset 100.00 h_scale    0.500 v_scale    0.500 slant 0.00 angle 0.00\n");
}

}  // namespace
