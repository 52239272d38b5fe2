// The Gradients, Underpainting, Divine Proportion and Layout Grid palettes through the whole
// program: each shows and hides as its card through its Window menu row, a pop-up's choice
// changes its setting, and a setting changed by its command shows in its control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "command_rows.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "effects/underpainting.h"
#include "effects/underpainting_commands.h"
#include "input_script.h"
#include "tbx_dialog_answers.h"
#include "app/dialogs/legacy_slider.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/slider_object.h"
#include "palettes/popup_object.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "windows/document_lifecycle.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kGradientsCard = 4;
constexpr int16_t kUnderpaintingCard = 40;
constexpr int16_t kDivineProportionCard = 44;
constexpr int16_t kLayoutGridCard = 45;
constexpr int16_t kGoldenGridCheckControl = 448;
constexpr int16_t kLayoutVerticalCheckControl = 464;

struct PaletteRow {
  const char* row;
  int16_t card;
};
constexpr PaletteRow kRows[] = {
    {"MenuWindow|ShowHide_Gradients", kGradientsCard},
    {"MenuWindow|ShowHide_Underpainting", kUnderpaintingCard},
    {"MenuWindow|SHDivProp", kDivineProportionCard},
    {"MenuWindow|SHLayout_Grid", kLayoutGridCard},
};

bool card_shows(int16_t index) {
  const score_card_object* card = score_card_at(index);
  return card && !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible;
}

popup_object* bound_popup(int16_t control) {
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
    if (auto* popup = dynamic_cast<popup_object*>(o)) return popup;
  return nullptr;
}

// As the pop-up does when a menu item is chosen: its value, then its command.
void choose(popup_object* popup, int16_t choice) {
  popup->SetShortValue(choice, false);
  perform_menu_command_by_text(popup->command_name, popup, 0, 0);
}

class ShownPalettesRun : public ProgramRun {
 protected:
  // Each run registers the program's window classes afresh.
  void run_once() {
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    run("");
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
};

TEST_F(ShownPalettesRun, EachPaletteShowsAndHidesThroughItsWindowMenuRow) {
  bool up = false;
  std::vector<std::string> flipped, flipped_back;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    // Whether the default layout shows a palette at start or not, its row turns it over and back.
    for (const PaletteRow& row : kRows) {
      const score_card_object* card = score_card_at(row.card);
      if (!card) continue;
      const bool at_start = card_shows(row.card);
      testkit::run_command_row(row.row);
      if (card_shows(row.card) != at_start && card->Hidden() == at_start) flipped.push_back(row.row);
      testkit::run_command_row(row.row);
      if (card_shows(row.card) == at_start) flipped_back.push_back(row.row);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(up);
  const std::vector<std::string> all{kRows[0].row, kRows[1].row, kRows[2].row, kRows[3].row};
  EXPECT_EQ(flipped, all);
  EXPECT_EQ(flipped_back, all);
}

TEST_F(ShownPalettesRun, ControlsChangeTheirSettingsAndShowSettingsChangedElsewhere) {
  int step = 0;
  bool ready = false;
  int16_t type_after_choice = -1, type_item_shown = -1, orientation_after_choice = -1;
  int32_t edge_after_choice = -1, saturation_shown = -1;
  bool golden_check_cleared = false, layout_check_cleared = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        canvas* c = create_canvas(120, 160, "/tmp/shown_palettes.rif", 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) break;
        for (const PaletteRow& row : kRows)
          if (!card_shows(row.card)) testkit::run_command_row(row.row);
        // The grids' cards come closed: opened, as a click on their titles opens them.
        for (const PaletteRow& row : kRows) set_palette_shown(row.card, true, true);
        return;
      }
      case 2: {
        ready = card_shows(kGradientsCard) && card_shows(kUnderpaintingCard) && card_shows(kDivineProportionCard) &&
                card_shows(kLayoutGridCard);
        popup_object* type = bound_popup(kGradTypeControl);
        popup_object* edge = bound_popup(kEdgeTypeControl);
        popup_object* orientation = bound_popup(kGoldenOrientationControl);
        if (!ready || !type || !edge || !orientation) break;
        // Each pop-up's choice sets its setting.
        choose(type, 2);
        type_after_choice = static_cast<int16_t>(gradient_state().type);
        choose(edge, 2);
        edge_after_choice = underpainting_state().edge_type;
        choose(orientation, 3);
        orientation_after_choice = current_golden_grid_param().orientation;
        // Settings changed by their commands show in the controls.
        up_set_saturation(0x8000);
        if (auto* saturation = static_cast<slider_object*>(find_bound_slider(kSaturationControl)))
          if (saturation->slider && saturation->slider->value_ptr) saturation_shown = *saturation->slider->value_ptr;
        set_gradient_type(3);
        type_item_shown = type->item_value;
        enable_golden_grid(false);
        if (auto* check = static_cast<check_box_object*>(find_bound_check_box(kGoldenGridCheckControl)))
          golden_check_cleared = check->value == 0;
        enable_layout_grid_vertical(false);
        if (auto* check = static_cast<check_box_object*>(find_bound_check_box(kLayoutVerticalCheckControl)))
          layout_check_cleared = check->value == 0;
        tbxtest_push_answer(3);  // the changed document: Don't Save
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_once();
  ASSERT_TRUE(ready);
  EXPECT_EQ(type_after_choice, 2);
  EXPECT_EQ(edge_after_choice, 2);
  EXPECT_EQ(orientation_after_choice, 3);
  EXPECT_EQ(saturation_shown, 0x8000);
  EXPECT_EQ(type_item_shown, 4);
  EXPECT_TRUE(golden_check_cleared);
  EXPECT_TRUE(layout_check_cleared);
}

}  // namespace
