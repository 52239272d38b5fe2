// Set Nozzle Scale's arithmetic and the two check-box settings beside the image hose.
#include <gtest/gtest.h>

#include "content/current_nozzle.h"
#include "effects/nozzle_scale/nozzle_scale.h"
#include "script_lines.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

TEST(NozzleScale, TheScaleAndTheNewSizeFollowTheCells) {
  EXPECT_DOUBLE_EQ(nozzle_brush_scale(25.0, 40, 60), 1.0);
  EXPECT_DOUBLE_EQ(brush_size_for_nozzle_scale(200, 40, 60), 50.0);
  // Without a nozzle the scale reads 1 and any percentage gives the least size.
  EXPECT_DOUBLE_EQ(nozzle_brush_scale(25.0, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(brush_size_for_nozzle_scale(100, 0, 0), 0.1);
  EXPECT_DOUBLE_EQ(brush_size_for_nozzle_scale(0, 40, 60), 0.1);
  EXPECT_DOUBLE_EQ(brush_size_for_nozzle_scale(32000, 400, 600), 4000.0);
}

// The record of a check-box setting of the control.
std::vector<uint8_t> checkbox_record(int16_t control, bool checked) {
  ScriptSession out;
  out.flags = kSessionOpen | kSessionRecording;
  const std::string text = checked ? "checked" : "unchecked";
  ScriptTextCursor cursor = script_cursor(text, &out);
  EXPECT_TRUE(script_parse_checkbox_setting(&cursor, &out, control));
  return out.bytes;
}

TEST(NozzleScale, AddToMaskPrintsAndPlaysWithoutChangingAnythingWhileTheBrushGridOptionPlaysBack) {
  const std::vector<uint8_t> add = testkit::parse_script_line(add_to_mask_script_handler, " checked");
  ASSERT_FALSE(add.empty());
  EXPECT_EQ(testkit::print_script_record(add_to_mask_script_handler, add), "add_to_mask checked\n");
  const uint8_t grid_before = current_nozzle_state().use_brush_grid;
  EXPECT_TRUE(testkit::play_script_record(add_to_mask_script_handler, add));
  EXPECT_EQ(current_nozzle_state().use_brush_grid, grid_before);
  // A record cut before its value fails, printed as played.
  std::vector<uint8_t> cut = add;
  cut.resize(cut.size() - 2);
  EXPECT_FALSE(testkit::play_script_record(add_to_mask_script_handler, cut));
  EXPECT_EQ(testkit::print_script_record(add_to_mask_script_handler, cut), "refused");

  current_nozzle_state().use_brush_grid = 0;
  EXPECT_TRUE(testkit::play_script_record(use_brush_grid_script_handler, checkbox_record(55, true)));
  EXPECT_EQ(current_nozzle_state().use_brush_grid, 1);
  EXPECT_TRUE(testkit::play_script_record(use_brush_grid_script_handler, checkbox_record(55, false)));
  EXPECT_EQ(current_nozzle_state().use_brush_grid, 0);
}

}  // namespace
