// Average Points: the selected anchors of several shapes meet on their average in the chosen
// coordinates, handles stay, one undo step takes it back, the dialog's choice and the record.
#include <gtest/gtest.h>

#include <string>

#include "app/files/resource_files.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/average_points.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_sel.h"
#include "tbx_resource.h"
#include "view/tests/dialog_hand.h"
#include "windows/BrslWinDocWindow.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class AveragePoints : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    average_points_settings() = AveragePointsSettings{};
  }
  void TearDown() override {
    average_points_settings() = AveragePointsSettings{};
    ShapeRecordingTest::TearDown();
  }
  shape* path(int32_t x, int32_t second_x) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(x, 10), corner(second_x, 40), corner(x, 70)}), true);
    EXPECT_NE(s, nullptr);
    return s;
  }
  static ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
  std::string recorded() {
    std::string text;
    ScriptSession read = recording;
    read.read_position = 0;
    EXPECT_TRUE(print_session(&read, &text));
    return text;
  }
};

// Points at x = 10, 20 and 31 of two shapes take x = 20 + 21845/65536 and keep their y and
// handles; the first point's closing copy follows; undo puts everything back.
TEST_F(AveragePoints, TheSelectedAnchorsMeetOnTheirAverageInTheChosenCoordinate) {
  shape* a = path(10, 20);
  shape* b = path(31, 90);
  pt(a, 0).point_flags |= POINT_SELECTED;
  pt(a, 1).point_flags |= POINT_SELECTED;
  pt(b, 0).point_flags |= POINT_SELECTED;
  const int32_t handle = pt(a, 0).out_control[0];
  ASSERT_TRUE(can_average_points(c->get_doc_window()));
  average_points_settings().average_points_y = 0;
  apply_average_points(c->get_doc_window());
  const int32_t expected = 20 * kOne + 21845;
  EXPECT_EQ(pt(a, 0).anchor[0], expected);
  EXPECT_EQ(pt(a, 1).anchor[0], expected);
  EXPECT_EQ(pt(b, 0).anchor[0], expected);
  EXPECT_EQ(pt(a, 1).anchor[1], 40 * kOne);
  EXPECT_EQ(pt(a, 0).out_control[0], handle);
  EXPECT_EQ(pt(a, a->point_count).anchor[0], expected);
  EXPECT_EQ(pt(a, 2).anchor[0], 10 * kOne);  // not selected
  undo_last_operation(false);
  EXPECT_EQ(pt(a, 0).anchor[0], 10 * kOne);
  EXPECT_EQ(pt(a, 1).anchor[0], 20 * kOne);
  EXPECT_EQ(pt(b, 0).anchor[0], 31 * kOne);
}

// One selected point is not enough; playback sets the choice, averages and records itself.
TEST_F(AveragePoints, PlaybackTakesItsChoiceAndRecordsItself) {
  shape* a = path(10, 30);
  pt(a, 0).point_flags |= POINT_SELECTED;
  EXPECT_FALSE(can_average_points(c->get_doc_window()));
  pt(a, 1).point_flags |= POINT_SELECTED;
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("average_points x 0 y 5\n", &s)) << script_error_code;
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "average_points x 0 y 1\n");
  s.read_position = 0;
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  recording.bytes.clear();
  ASSERT_TRUE(average_points_script_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(average_points_settings().average_points_x, 0);
  EXPECT_EQ(pt(a, 0).anchor[0], 10 * kOne);
  EXPECT_EQ(pt(a, 0).anchor[1], 25 * kOne);
  EXPECT_EQ(pt(a, 1).anchor[1], 25 * kOne);
  EXPECT_EQ(recorded(), "average_points x 0 y 1\n");
}

// The menu command asks which coordinates: "Horizontal only" keeps the y of each point, the
// point selection is cleared afterwards and the command recorded.
TEST_F(AveragePoints, TheDialogsChoiceDecidesAndTheMenuCommandRecordsIt) {
  const int16_t resources = open_resource_file_path(BRISAL_SHAPES_RESOURCES_FIXTURE, 1);
  ASSERT_NE(resources, kNoResourceFile);
  shape* a = path(10, 30);
  pt(a, 0).point_flags |= POINT_SELECTED;
  pt(a, 1).point_flags |= POINT_SELECTED;
  a->selected = 1;
  viewtest::g_hand = viewtest::DialogHand{};
  viewtest::g_hand.desktop = &desktop;
  viewtest::g_hand.item_count = 5;
  viewtest::g_hand.value_items = {3, 4, 5};
  viewtest::g_hand.steps = {viewtest::press_item(5), viewtest::press_item(1)};
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, viewtest::watch_dialog);
  recording.bytes.clear();
  EXPECT_EQ(average_points_command(c->get_doc_window()), 1);
  KillTimer(nullptr, timer);
  tbx_close_resource_file(resources);
  EXPECT_EQ(viewtest::g_hand.values, (std::vector<int16_t>{1, 0, 0}));
  EXPECT_EQ(pt(a, 0).anchor[0], 20 * kOne);
  EXPECT_EQ(pt(a, 1).anchor[0], 20 * kOne);
  EXPECT_EQ(pt(a, 1).anchor[1], 40 * kOne);
  EXPECT_FALSE(pt(a, 0).point_flags & POINT_SELECTED);
  // Selecting the current layer again records itself first.
  EXPECT_EQ(recorded(), "floating_select \"1\"\naverage_points x 1 y 0\n");
}

}  // namespace
