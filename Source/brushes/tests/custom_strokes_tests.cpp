// The Custom Strokes dialog and the random-stroke values it compares with the chosen style, the
// stroke menu's Delete Stroke, and the chosen style kept over a quit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/dialogs/legacy_popup.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_choice.h"
#include "brushes/auto_painting_style_files.h"
#include "bound_control_spy.h"
#include "brushes/custom_strokes_dialog.h"
#include "content/contents_manager.h"
#include "desktop.h"
#include "dialog_answer.h"
#include "library_fixture.h"
#include "program_alerts.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int16_t kCustomStrokesItems = 16;

// One file style in the table, chosen in a registered style pop-up; the settings start from it.
class CustomStrokes : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_settings_ = auto_painting_settings();
    kept_table_ = std::make_unique<AutoPaintingStyleTable>(auto_painting_style_table());
    kept_custom_ = custom_auto_painting_style;
    kept_active_ = custom_style_active;
    kept_popup_ = auto_painting_style_popup;
    ASSERT_TRUE(alerts_.open());

    file_style_ = empty_folder_style();
    file_style_.shape = 1;
    file_style_.smart_blur = 3 * kOne / 4;
    file_style_.custom_stroke_mode = 3;
    AutoPaintingStyleTable& t = auto_painting_style_table();
    t.count = 1;
    t.styles[0] = file_style_;
    custom_style_active = 0;
    custom_auto_painting_style = reset_style();
    popup_.value_ptr = &chosen_item_;
    auto_painting_style_popup = &popup_;
    take_style_values();
  }
  void TearDown() override {
    release_auto_painting_style_menus();
    auto_painting_style_popup = kept_popup_;
    custom_style_active = kept_active_;
    custom_auto_painting_style = kept_custom_;
    auto_painting_style_table() = *kept_table_;
    static_cast<AutoPaintingBlock&>(auto_painting_settings()) = kept_settings_;
  }
  // The settings' random-stroke values are the file style's.
  void take_style_values() { take_random_strokes_of_style(auto_painting_settings(), file_style_); }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  AutoPaintingStyle file_style_{};
  LegacyPopup popup_;
  int16_t chosen_item_ = 1;

 private:
  AutoPaintingBlock kept_settings_{};
  std::unique_ptr<AutoPaintingStyleTable> kept_table_;
  AutoPaintingStyle kept_custom_{};
  uint8_t kept_active_ = 0;
  LegacyPopup* kept_popup_ = nullptr;
};

TEST_F(CustomStrokes, AnyOfTheTenValuesDepartsFromTheChosenStyleAndOnlyTheyAreStored) {
  EXPECT_FALSE(random_strokes_differ_from_style());
  using Change = void (*)(AutoPaintingSettings&);
  const Change kChanges[] = {
      [](AutoPaintingSettings& s) { s.shape = 2; },
      [](AutoPaintingSettings& s) { s.random_length = 0; },
      [](AutoPaintingSettings& s) { s.rotation += 1143; },
      [](AutoPaintingSettings& s) { s.number_of_strokes = 655; },
  };
  for (Change change : kChanges) {
    take_style_values();
    change(auto_painting_settings());
    EXPECT_TRUE(random_strokes_differ_from_style());
  }
  // Values outside the ten (the speed, the smart-stroke detail) are not compared.
  take_style_values();
  auto_painting_settings().speed = kOne / 3;
  auto_painting_settings().smart_stroke_detail = 7;
  EXPECT_FALSE(random_strokes_differ_from_style());

  auto_painting_settings().pressure = kOne / 5;
  custom_auto_painting_style = file_style_;
  store_random_strokes_in_custom_style();
  EXPECT_EQ(custom_auto_painting_style.pressure, kOne / 5);
  EXPECT_EQ(custom_auto_painting_style.smart_blur, file_style_.smart_blur);
  EXPECT_EQ(custom_auto_painting_style.smart_stroke_detail, file_style_.smart_stroke_detail);
}

TEST_F(CustomStrokes, ConfirmingWithoutAChangeLeavesTheFileStyleChosen) {
  auto_painting_settings().pressure = kOne / 7;  // what the dialog opens on is the style's
  testkit::DialogAnswer answer(desktop_, kCustomStrokesItems);
  answer.clicks({1});
  run_custom_strokes_dialog();
  ASSERT_TRUE(answer.seen());
  EXPECT_FALSE(custom_style_active);
  EXPECT_EQ(chosen_item_, 1);
  EXPECT_EQ(auto_painting_settings().pressure, file_style_.pressure);
}

TEST_F(CustomStrokes, ConfirmingAChangedSwitchMakesTheCustomStyleFromTheChosenOne) {
  testkit::DialogAnswer answer(desktop_, kCustomStrokesItems);
  answer.clicks({7, 1});  // random pressure off, then OK
  run_custom_strokes_dialog();
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(auto_painting_settings().random_pressure, 0);
  ASSERT_TRUE(custom_style_active);
  EXPECT_EQ(chosen_item_, 1) << "Custom Style is item 1";
  EXPECT_EQ(custom_auto_painting_style.random_pressure, 0);
  EXPECT_EQ(custom_auto_painting_style.random_length, file_style_.random_length);
  EXPECT_EQ(custom_auto_painting_style.smart_blur, file_style_.smart_blur);
  EXPECT_EQ(custom_auto_painting_style.custom_stroke_mode, file_style_.custom_stroke_mode);
}

TEST_F(CustomStrokes, CancelDropsTheDialogsCopyButKeepsTheStyleItOpenedOn) {
  auto_painting_settings().length = kOne / 9;
  testkit::DialogAnswer answer(desktop_, kCustomStrokesItems);
  answer.clicks({9, 11, 2});
  run_custom_strokes_dialog();
  ASSERT_TRUE(answer.seen());
  EXPECT_FALSE(custom_style_active);
  EXPECT_EQ(auto_painting_settings().random_length, file_style_.random_length);
  EXPECT_EQ(auto_painting_settings().random_rotation, file_style_.random_rotation);
  EXPECT_EQ(auto_painting_settings().length, file_style_.length);
}

// The dialog opens on the chosen style's stroke template; the palette's stroke pop-up shows the
// template the run will use, whether the dialog is confirmed or cancelled.
TEST_F(CustomStrokes, ThePalettesStrokePopUpShowsTheTemplateTheDialogLeaves) {
  const int16_t kept_item = auto_painting_settings().current_stroke_item;
  auto_painting_style_table().styles[0].shape = 3;
  for (int16_t close_item : {1, 2}) {
    auto_painting_settings().current_stroke_item = 1;
    testkit::BoundControlSpy stroke_popup_control(kControlAutoPaintStroke);
    testkit::DialogAnswer answer(desktop_, kCustomStrokesItems);
    answer.clicks({close_item});
    run_custom_strokes_dialog();
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(auto_painting_settings().current_stroke_item, 3) << close_item;
    ASSERT_FALSE(stroke_popup_control.values.empty()) << close_item;
    EXPECT_EQ(stroke_popup_control.values.back(), 2) << "the pop-up takes the 0-based item";
  }
  auto_painting_settings().current_stroke_item = kept_item;
}

// The settings file of a user folder of the test's own, and a pop-up whose item is the choice.
class ChosenStyleOverQuit : public brushtest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
    kept_active_ = custom_style_active;
    kept_popup_ = auto_painting_style_popup;
    custom_style_active = 0;
    popup_.value_ptr = &chosen_item_;
    auto_painting_style_popup = &popup_;
  }
  void TearDown() override {
    release_auto_painting_style_menus();
    auto_painting_style_popup = kept_popup_;
    custom_style_active = kept_active_;
    LibraryTest::TearDown();
  }
  LegacyPopup popup_;
  int16_t chosen_item_ = 1;
  uint8_t kept_active_ = 0;
  LegacyPopup* kept_popup_ = nullptr;
};

TEST_F(ChosenStyleOverQuit, TheItemComesBackAndTheCustomStyleFileExistsOnlyWhileItIsChosen) {
  chosen_item_ = 3;
  save_auto_painting_state_at_quit();
  EXPECT_FALSE(exists(custom_style_file_path()));
  chosen_item_ = 1;
  restore_auto_painting_state();
  EXPECT_EQ(chosen_item_, 3);

  custom_style_active = 1;
  save_auto_painting_state_at_quit();
  EXPECT_TRUE(exists(custom_style_file_path()));
  // The custom style read back is the chosen one: the stored item is not put back over it.
  custom_style_active = 0;
  chosen_item_ = 2;
  restore_auto_painting_state();
  EXPECT_TRUE(custom_style_active);
  EXPECT_EQ(chosen_item_, 1);
}

}  // namespace
