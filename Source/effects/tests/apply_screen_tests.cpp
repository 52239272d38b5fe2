// Apply Screen: the sums against the thresholds, the pass over a document with undo and record,
// the script line, and the dialog driven through its row.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>

#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/apply_screen/apply_screen.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

TEST(ScreenColour, TheSumOfToneAndLuminancePicksTheColour) {
  const ApplyScreenParams p;
  // Both thresholds are pinned first because every case below is chosen around 281 and 204. A
  // change in how the fractions are scaled or rounded then fails here and not only in the colours.
  const int16_t t1 = screen_threshold(p.threshold1), t2 = screen_threshold(p.threshold2);
  EXPECT_EQ(t1, 281);
  EXPECT_EQ(t2, 204);
  const uint32_t grey = 0x7F808080;  // luminance 128; the top byte plays no part
  // Grey adds 128 to each tone. A sum above T1 gives the first colour, one above T2 but not above
  // T1 the second, and the rest the third: 100 + 128 = 228 lies between 204 and 281, so it gives
  // 0x008000.
  struct Case {
    int32_t tone;
    uint32_t expected;
  } cases[] = {
      {160, 0xFFFFFF},  // 288
      {100, 0x008000},  // 228
      {50, 0x000000},   // 178
      {153, 0x008000},  // exactly T1: not above it
      {76, 0x000000},   // exactly T2
  };
  for (const Case& k : cases) EXPECT_EQ(screen_colour(grey, k.tone, t1, t2, p), k.expected) << k.tone;
  // Thresholds the other way round leave no second colour.
  EXPECT_EQ(screen_colour(grey, 100, screen_threshold(0.5), screen_threshold(0.9), p), 0xFFFFFFu);
  // The sum 228 stays below the first threshold and above the negative second one, so the middle
  // colour is left.
  EXPECT_EQ(screen_colour(grey, 100, screen_threshold(2.0), screen_threshold(-0.1), p), 0x008000u);
}

// The parameters outlive a single test, so they are reset before and after each one. The document
// is 30 rows by 40 columns.
class ApplyScreen : public effectstest::DocumentWindowTest {
 protected:
  ApplyScreen() : DocumentWindowTest(30, 40, 0x00808080) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    apply_screen_params() = ApplyScreenParams{};
    paint(c, ShortRect{0, 0, 30, 40}, 0x808080);
    // The rectangle runs top, left, bottom, right, so the band is columns 0 to 9 at full height.
    // Column 5 samples white and column 30 grey.
    paint(c, ShortRect{0, 0, 30, 10}, 0xFFFFFF);  // a white band on the left
  }
  void TearDown() override {
    apply_screen_params() = ApplyScreenParams{};
    DocumentWindowTest::TearDown();
  }
  // Takes column before row, and drops the top byte so that only the colour is compared.
  static uint32_t rgb(picture* p, int16_t h, int16_t v) { return at(p, h, v) & 0x00FFFFFFu; }
};

TEST_F(ApplyScreen, TheLuminanceSourceScreensTheAreaUnderOneUndoStepAndIsRecorded) {
  // With luminance as the tone it counts twice: grey gives 256, between 204 and 281, and white
  // gives 510, above both.
  apply_screen_params().using_source = kScreenLuminance;
  run_apply_screen(true);
  EXPECT_EQ(rgb(c, 30, 10), 0x008000u) << "grey: twice 128";
  EXPECT_EQ(rgb(c, 5, 10), 0xFFFFFFu) << "white: 510";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kApplyScreenOpcode);
  EXPECT_EQ(recorded_words(kApplyScreenOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u);
}

TEST_F(ApplyScreen, AChannelThatIsMissingCountsAsThePaperGrain) {
  apply_screen_params().using_source = 7;
  // Thresholds this far apart hold grey's sum between them, so the expected colour does not depend
  // on the grain's exact value.
  apply_screen_params().threshold1 = 2.0;
  apply_screen_params().threshold2 = -1.0;
  run_apply_screen(true);
  EXPECT_EQ(rgb(c, 30, 10), 0x008000u);
}

TEST_F(ApplyScreen, TheScriptLineIsClampedPrintedAndPlayed) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("apply_screen using 9 threshold1 1.1 threshold2 0.8 red1 1 green1 2 blue1 3 red2 "
                                  "0 green2 128 blue2 0 red3 4 green3 5 blue3 6\n",
                                  &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kApplyScreenOpcode);
  EXPECT_EQ(h.sub_code, kApplyScreenParsedSubCode);
  EXPECT_EQ(h.length, kApplyScreenRecordLength);
  // Marks the position just after the header. Printing reads on from here, so playing has to
  // return to it.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(apply_screen_script_handler(kScriptPrint, &read, &h, nullptr));
  // The target points at a local string and must be cleared before that string goes away.
  set_script_print_target(nullptr);
  EXPECT_EQ(printed,
            "apply_screen using 7 threshold1  1.10000 threshold2  0.80000 red1 1 green1 2 blue1 3 red2 0 green2 128 "
            "blue2 0 red3 4 green3 5 blue3 6\n");
  read.read_position = body;
  EXPECT_TRUE(apply_screen_script_handler(kScriptPlay, &read, &h, nullptr));
  // Red 1, green 2 and blue 3 pack into one value with red in the high byte.
  EXPECT_EQ(apply_screen_params().first_colour, 0x010203u);
  EXPECT_EQ(recorded_words(kApplyScreenOpcode).size(), 1u);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // A line that stops after the first threshold is refused, not filled up with defaults.
  EXPECT_FALSE(compile_script_string("apply_screen using 1 threshold1 1\n", &bad));
}

TEST_F(ApplyScreen, TheRowShowsTheDialogCancelKeepsAndOkApplies) {
  apply_screen_params().using_source = kScreenLuminance;
  testkit::DialogAnswer answer(desktop_, 10);
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Apply_Screen");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(rgb(c, 30, 10), 0x808080u) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuSurfaceControl|Apply_Screen");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(rgb(c, 30, 10), 0x008000u);
  // The count covers both visits to the dialog, so a single record also shows that Cancel recorded
  // nothing.
  EXPECT_EQ(recorded_words(kApplyScreenOpcode).size(), 1u);
}

}  // namespace
