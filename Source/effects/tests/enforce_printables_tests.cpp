// Enforce printable colours: every colour of the area becomes what the separation setup's inks
// print, the top byte kept, under one undo step and its record; the dialog through the
// "Printable Colors" menu text, Cancel changing nothing and OK making the step.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include "color/adjust/enforce_printables.h"
#include "color/printable_colours.h"
#include "color/separation_tables.h"
#include "commands/menu_commands.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"

namespace {

const unsigned char kPrintableColors[] = "\x10" "Printable Colors";

class EnforcePrintables : public effectstest::DocumentWindowTest {
 protected:
  EnforcePrintables() : DocumentWindowTest(10, 20, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    std::vector<uint32_t> row(20, 0x7F3060A0);  // a colour between the setup's grid points, half selected
    for (int16_t y = 0; y < 10; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 20, row.data());
  }
  // What the inks print for the colour, through the loaded setup.
  static uint32_t printed(uint32_t colour) {
    const unsigned char name[] = "\x0B" "Separations";
    bool loaded = false;
    EXPECT_TRUE(load_separation_tables(name, &loaded));
    uint32_t inks = 0;
    separate_row_to_inks(&colour, &inks, 1);
    uint32_t rgb = 0;
    inks_to_rgb_row(&inks, &rgb, 1);
    release_separation_tables(loaded);
    return rgb;
  }
};

TEST_F(EnforcePrintables, PlayedBackEveryColourBecomesItsPrintedColourAndOneUndoRestoresIt) {
  const uint32_t expected = printed(0x003060A0);
  enforce_printables(1);
  EXPECT_EQ(at(c, 5, 5), 0x7F000000u | expected);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kEnforcePrintablesOpcode);
  EXPECT_EQ(recorded_words(kEnforcePrintablesOpcode).size(), 1u);
  EXPECT_FALSE(separation_tables_loaded()) << "tables loaded for the command are freed after it";
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 5), 0x7F3060A0u);
}

TEST_F(EnforcePrintables, TheDialogCancelsWithoutAChangeAndOkApplies) {
  effectstest::DialogAnswer answer(desktop_, 3);
  answer.clicks({2});
  perform_menu_command_by_text(kPrintableColors, nullptr, 0, 0);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 5, 5), 0x7F3060A0u);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  answer.clicks({1});
  perform_menu_command_by_text(kPrintableColors, nullptr, 0, 0);
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kEnforcePrintablesOpcode);
}

}  // namespace
