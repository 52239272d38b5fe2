// Finding a swatch: by the shortest name holding the text, by the nearest colour, and the dialog
// that makes the found swatch the current colour and shows it in the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/CColorSetBuddy.h"
#include "color/sets/find_swatch.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"

namespace {

void add_named(uint32_t colour, const std::string& name) {
  unsigned char p[256];
  p[0] = static_cast<unsigned char>(name.size());
  std::memcpy(p + 1, name.data(), name.size());
  add_named_color_to_color_set(colour, p);
}

class FindSwatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.open());
    color_commands_state().color_set_locked = 0;
    current_color_set_state().modified = false;  // a changed set would first be saved in its own place
    new_empty_color_set();
    add_named(0xFAF0E6, "Bed sheet");
    add_named(0xC02020, "Faded");
    add_named(0xFF0000, "Red");
    add_named(0x0000FF, "Blue");
    edit_current_colour();
  }
  void TearDown() override {
    // The chosen swatch reached the Color Info sliders too.
    ColorCommandsState& c = color_commands_state();
    c.current_red = c.current_green = c.current_blue = 0;
    edited_colour() = EditedColour{};
    reset_current_colours();
    current_color_set_state().modified = false;
    new_empty_color_set();
  }
  testkit::ProgramAlerts program;
  CurrentColorSet& set = current_color_set_state();
};

TEST_F(FindSwatch, TheShortestNameHoldingTheTextWinsAndTheFirstOfEqualOnes) {
  struct Case {
    const char* text;
    int32_t found;
  } cases[] = {
      {"ed", 2},    // Red over Bed sheet and Faded
      {"", 2},      // every name holds it; Red and Blue are the shortest, Red first
      {"Blue", 3},
      {"red", -1},  // byte for byte: the case counts
      {"Green", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(find_swatch_by_name(c.text), c.found) << c.text;
}

TEST_F(FindSwatch, ByColourTheNearestToTheActiveColour) {
  current_colours().current = 0xE01010;
  EXPECT_EQ(find_swatch_by_active_colour(), 2);
  current_color_set_state().modified = false;
  new_empty_color_set();
  EXPECT_EQ(find_swatch_by_active_colour(), -1);
}

TEST_F(FindSwatch, ChoosingScrollsThePaletteJustEnoughToShowTheSwatch) {
  // A palette one 16-pixel square wide and two high.
  const ColorSetPaletteRoom kept = color_set_palette_room();
  color_set_palette_room() = ColorSetPaletteRoom{16, 32};
  set_swatch_size(16, 16);
  set.first_visible_row = 3;
  choose_found_swatch(1);
  EXPECT_EQ(set.first_visible_row, 1);  // above: its row becomes the first
  EXPECT_EQ(set.selected, 1);
  EXPECT_EQ(current_colours().current, 0xC02020u);
  set.first_visible_row = 0;
  choose_found_swatch(3);
  EXPECT_EQ(set.first_visible_row, 2);  // below: its row becomes the last
  choose_found_swatch(2);
  EXPECT_EQ(set.first_visible_row, 2);  // already shown
  EXPECT_EQ(current_colours().current, 0xFF0000u);
  color_set_palette_room() = kept;
}

TEST_F(FindSwatch, TheDialogFindsByNameAndOkMakesTheSwatchCurrent) {
  current_colours().current = 0x000000;
  tbxtest_push_answer(1);               // OK is dimmed until a swatch is found: ignored
  tbxtest_push_answer(3);               // by name
  tbxtest_push_text_answer(6, "ed");  // typed, then Find
  tbxtest_push_answer(1);
  find_swatch();
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(current_colours().current, 0xFF0000u);
  EXPECT_EQ(set.selected, 2);
  const auto shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, kFindSwatchDialog);
  EXPECT_NE(shown.back().text.find("Red"), std::string::npos);
}

TEST_F(FindSwatch, CancelKeepsTheColourAndTheSelection) {
  current_colours().current = 0x0000F0;
  set.selected = -1;
  tbxtest_push_answer(6);  // by colour: Blue
  tbxtest_push_answer(2);
  find_swatch();
  EXPECT_EQ(current_colours().current, 0x0000F0u);
  EXPECT_EQ(set.selected, -1);
}

}  // namespace
