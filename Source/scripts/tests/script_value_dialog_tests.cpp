// The value dialogs of the Script List through the answer queue: the template by limits, what
// each editor shows and stores, refused entries and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop.h"
#include "program_alerts.h"
#include "scripts/rows/script_value_dialogs.h"
#include "tbx_dialog_answers.h"

namespace {

// A Pascal string: the first byte, 5, counts the characters that follow it.
const unsigned char kLabel[] = "\x05Value";

class ValueDialogs : public ::testing::Test {
 protected:
  // A failed open is fatal here, so gtest skips the test body and no editor runs without the
  // alerts.
  void SetUp() override { ASSERT_TRUE(alerts_.open()); }
  // Answers are queued outside the fixture, so one left by a failed test would otherwise answer
  // the next test's dialog.
  void TearDown() override { tbxtest_clear_answers(); }
  // Gives a blank record when no dialog was shown, so a test fails on its comparison and not on
  // reading an empty vector.
  static TbxShownDialog last() {
    const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
    return shown.empty() ? TbxShownDialog{} : shown.back();
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
};

TEST_F(ValueDialogs, FixedAndFractValuesShowAsRealsAndStoreRounded) {
  int32_t v = 0;
  tbxtest_push_text_answer(1, "1.5");
  // Value and limits are 16.16 fixed point: 1.5 * 65536 is 0x18000, and the upper limit 0xFF0000
  // is the 255.000000 looked for in the text.
  ASSERT_TRUE(edit_fixed_value(kLabel, &v, 0, 0xFF0000));
  EXPECT_EQ(v, 0x18000);
  EXPECT_EQ(last().id, kLimitedValueDialog);
  EXPECT_NE(last().text.find("255.000000"), std::string::npos) << last().text;
  // Adding a half before cutting toward zero takes a tiny negative entry to 0.
  tbxtest_push_text_answer(1, "-0.00001");
  // A lower limit above the upper one, here 1 and 0, means no limits, and the dialog shown is then
  // the plain one.
  ASSERT_TRUE(edit_fixed_value(kLabel, &v, 1, 0));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(last().id, kValueDialog);
  int32_t fract = 0x40000000;
  // OK without typing: 0x40000000 is 1.0 with 30 fraction bits, and it must survive being shown as
  // text and read back.
  tbxtest_push_answer(1);
  ASSERT_TRUE(edit_fract_value(kLabel, &fract, 1, 0));
  EXPECT_NE(last().text.find("1.000000"), std::string::npos);
  EXPECT_EQ(fract, 0x40000000);
}

TEST_F(ValueDialogs, EntriesOutsideTheLimitsAreRefusedAndCancelKeepsTheValue) {
  struct Case {
    int16_t lower, upper;
    std::vector<const char*> entries;  // each confirmed with OK
    int16_t stored;
  };
  const std::vector<Case> cases = {
      {0, 10, {"11", "-1", "10"}, 10},
      {1, 0, {"-32000"}, -32000},  // no limits: anything goes
  };
  // A refused entry leaves the dialog waiting, so a single call takes 11, -1 and 10 in turn. The
  // empty queue afterwards shows that every entry was used.
  for (const Case& c : cases) {
    int16_t v = 3;
    for (const char* e : c.entries) tbxtest_push_text_answer(1, e);
    ASSERT_TRUE(edit_short_value(kLabel, &v, c.lower, c.upper));
    EXPECT_EQ(v, c.stored);
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
  }
  int32_t long_value = 7;
  // Item 2 is Cancel, so the 99 typed with it must not reach the variable.
  tbxtest_push_text_answer(2, "99");
  EXPECT_FALSE(edit_long_value(kLabel, &long_value, 1, 0));
  EXPECT_EQ(long_value, 7);
}

TEST_F(ValueDialogs, AColourDropsItsHighByteAndAFlagTogglesFromWhatItWas) {
  int32_t colour = 0x12345678;
  tbxtest_push_answer(1);
  ASSERT_TRUE(edit_color_value(&colour));
  EXPECT_EQ(colour, 0x00345678);
  // A red of 300 is refused; 255 is taken.
  tbxtest_push_text_answer(1, "300");
  tbxtest_push_text_answer(1, "255");
  ASSERT_TRUE(edit_color_value(&colour));
  EXPECT_EQ(colour, 0x00FF5678);

  int16_t flag = 5;
  tbxtest_push_answer(1);
  ASSERT_TRUE(edit_flag_value(kLabel, &flag));
  // OK alone keeps the 5 as it is and does not turn it into 1.
  EXPECT_EQ(flag, 5);
  for (int16_t item : {3, 1}) tbxtest_push_answer(item);
  ASSERT_TRUE(edit_flag_value(kLabel, &flag));
  EXPECT_EQ(flag, 0);
  // Item 3 toggles the flag. The 5 above counted as on, so one toggle gave 0; three toggles from 0
  // pass through 1 and 0 and end at 1.
  for (int16_t item : {3, 3, 3, 1}) tbxtest_push_answer(item);
  ASSERT_TRUE(edit_flag_value(kLabel, &flag));
  EXPECT_EQ(flag, 1);
}

TEST_F(ValueDialogs, TextAndMenuItemEntries) {
  unsigned char text[256] = "\x02" "ab";
  tbxtest_push_text_answer(1, "abcd");
  ASSERT_TRUE(edit_text_value(kLabel, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "abcd");
  int16_t item = 2;
  tbxtest_push_text_answer(1, "9");
  // With 5 as the limit, 9 is refused and the same call goes on to take 4.
  tbxtest_push_text_answer(1, "4");
  ASSERT_TRUE(edit_menu_item_value(kLabel, &item, 5));
  EXPECT_EQ(item, 4);
}

}  // namespace
