#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/dialog_services.h"
#include "app/files/preferences.h"
#include "dialog_hand.h"
#include "ruler_fixture.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "view/GridSettings.h"
#include "view/grid_options_dialog.h"

namespace {

using viewtest::DialogHand;
using viewtest::g_hand;
using viewtest::press_item;
using viewtest::type_text;
using viewtest::watch_dialog;

class GridOptions : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    current_canvas = doc;
    g_hand = DialogHand{};
    g_hand.desktop = &desktop;
    g_hand.item_count = 21;
    g_hand.text_items = {kGridSpacingXField, kGridSpacingYField, kGridThicknessField};
    saved_unit_ = preference_record().default_units;
    tbxtest_clear_answers();
    timer_ = SetTimer(nullptr, 0, 5, watch_dialog);
    settings.transparent = 1;
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    tbxtest_clear_answers();
    preference_record().default_units = saved_unit_;
    RulerWindowTest::TearDown();
  }
  bool run(std::vector<viewtest::DialogStep> steps) {
    g_hand.steps = std::move(steps);
    g_hand.started = false;
    const bool confirmed = run_grid_options_dialog(&settings);
    EXPECT_TRUE(g_hand.started);
    return confirmed;
  }
  GridSettings settings;
  int16_t saved_unit_ = 1;
  UINT_PTR timer_ = 0;
};

TEST_F(GridOptions, TheLengthsShowInThePreferredUnitAndOkStoresThemInPixels) {
  preference_record().default_units = 2;  // inches
  ASSERT_TRUE(run({type_text(L"0.5"), press_item(kGridOptionsOk)}));
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{"0.167", "0.167", "0.014"}));
  EXPECT_FLOAT_EQ(settings.spacing_x, 36.0f);  // half an inch at 72 pixels an inch
  EXPECT_NEAR(settings.spacing_y, 0.167 * 72, 1e-3);  // read back from the text it showed
  EXPECT_EQ(settings.units_x, 2);
  EXPECT_EQ(settings.transparent, 0);  // OK always clears it
}

TEST_F(GridOptions, AThicknessBelowAPixelIsRefusedAndCancelKeepsTheRecord) {
  preference_record().default_units = 1;  // pixels
  tbxtest_push_answer(1);                 // the alert of the value out of range
  EXPECT_FALSE(run({press_item(kGridThicknessLabel), type_text(L"0.5"), press_item(kGridOptionsOk),
                    press_item(kGridOptionsCancel)}));
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{"12", "12", "1"}));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);  // the alert came
  EXPECT_FLOAT_EQ(settings.thickness, 1.0f);
  EXPECT_EQ(settings.transparent, 1);
}

TEST_F(GridOptions, TheGroupRulesLieClearOfTheItemsUnderThem) {
  // A group frame erases its rectangle before it draws the rule and its title, so a frame laid
  // over the fields would wipe them out.
  TbxDialogPtr dialog = new_dialog_centered(kGridOptionsDialog, nullptr, kTbxInFront);
  ASSERT_NE(dialog, nullptr);
  for (int16_t frame : {kGridSizeFrame, kGridColourFrame}) {
    ShortRect rule{};
    tbx_get_dialog_item(dialog, frame, nullptr, nullptr, &rule);
    EXPECT_LE(rule.bottom - rule.top, 2) << "frame " << frame;
    // What the frame erases: its rectangle and the title's line above it.
    const ShortRect erased{static_cast<int16_t>(rule.top - 12), rule.left, rule.bottom, rule.right};
    for (int16_t item = 1; item <= tbx_count_dialog_items(dialog); ++item) {
      if (item == frame || item == frame + 1) continue;
      ShortRect r{};
      tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
      const bool overlaps = r.top < erased.bottom && erased.top < r.bottom && r.left < erased.right && erased.left < r.right;
      EXPECT_FALSE(overlaps) << "frame " << frame << " erases item " << item;
    }
  }
  tbx_free_dialog(dialog);
}

}  // namespace
