// Set Nozzle Scale's arithmetic and the two check-box settings beside the image hose.
#include <gtest/gtest.h>

#include "app/dialogs/unit_fields.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_size.h"
#include "content/current_nozzle.h"
#include "effects/nozzle_scale/nozzle_scale.h"
#include "script_lines.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"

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

// A percentage that is no number says so and leaves the brush as it was; any number goes, the
// size it gives kept within the brush's range (without a nozzle every percentage gives the least).
TEST(NozzleScale, ANewScaleThatIsNoNumberSaysSoAndKeepsTheBrush) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  const double kept = current_brush_size();
  set_brush_size(20 << 16, false);
  const double before = current_brush_size();
  for (const char* text : {"abc", "", "-"}) {
    alerts.clear();
    tbxtest_push_text_answer(1, text);
    tbxtest_push_answer(1);  // the message
    tbxtest_push_answer(2);
    set_nozzle_scale();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kNotANumberMessage}) << '"' << text << '"';
    EXPECT_EQ(alerts.unanswered(), 0u);
    EXPECT_DOUBLE_EQ(current_brush_size(), before) << '"' << text << '"';
  }
  alerts.clear();
  tbxtest_push_text_answer(1, "-5000");
  set_nozzle_scale();
  EXPECT_TRUE(alerts.messages().empty());
  EXPECT_NEAR(current_brush_size(), 0.1, 1e-4);
  set_brush_size(static_cast<int32_t>(kept * 65536.0 + 0.5), false);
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
