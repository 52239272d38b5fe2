// The square-size dialog: a typed size in the sliders' range shows at once, one outside it is
// ignored, and Cancel puts the old size back.
#include <gtest/gtest.h>

#include "color/color_commands.h"
#include "color/sets/swatch_size_dialog.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"

namespace {

class SwatchSizeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.open());
    set_swatch_size(16, 16);
  }
  void TearDown() override { set_swatch_size(16, 16); }
  testkit::ProgramAlerts program;
  ColorCommandsState& s = color_commands_state();
};

TEST_F(SwatchSizeDialog, ATypedWidthInRangeIsKeptByOk) {
  tbxtest_push_text_answer(6, "40");
  tbxtest_push_answer(1);
  customize_swatch_size();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(s.swatch_width, 40);
  EXPECT_EQ(s.swatch_height, 16);
}

TEST_F(SwatchSizeDialog, SizesOutsideTheRangeOrNotNumbersAreIgnored) {
  for (const char* typed : {"3", "65", "2x", ""}) {
    tbxtest_push_text_answer(6, typed);
    tbxtest_push_answer(1);
    customize_swatch_size();
    EXPECT_EQ(s.swatch_width, 16) << typed;
  }
}

TEST_F(SwatchSizeDialog, CancelPutsTheOldSizeBackAfterAChangeShowed) {
  tbxtest_push_text_answer(6, "64");
  tbxtest_push_answer(2);
  customize_swatch_size();
  EXPECT_EQ(s.swatch_width, 16);
  EXPECT_EQ(s.swatch_height, 16);
}

}  // namespace
