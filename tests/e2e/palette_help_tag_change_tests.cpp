// A palette help tag in the whole program goes when what it describes changes under the resting
// pointer (a new layer takes the row it named) and when a modal box opens while it shows; after a
// press it stays away until the pointer moves on.
#include <string>

#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_obj.h"
#include "palettes/quickdraw_rect_object.h"
#include "program_run.h"
#include "tick_wait.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;

// The screen point in the middle of the Layers list's first row, or false.
bool first_layer_row(POINT& at) {
  auto* list = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
  if (!list || !list->palette || !list->palette->window || !list->palette->window->visible) return false;
  ShortRect content{};
  tbx_window_screen_rect(list->palette->window, kTbxContentRect, &content);
  const ShortRect& r = list->content_rect;
  at = POINT{content.left + (r.left + r.right) / 2, content.top + r.top + 12};
  return r.bottom > r.top;
}

TEST_F(ProgramRun, APaletteTagGoesWhenItsRowChangesAndWhenAModalBoxOpens) {
  int step = 0;
  POINT row{};
  std::wstring first_text, second_text;
  bool first_shown = false, old_tag_gone = false, second_shown = false, gone_at_box = false;
  e2e::TickWait wait(40);
  auto rest_on_row = [&] {
    // A small move and back, so that the pointer counts as resting there afresh.
    desktop->input().at(ms(0)).move_to(POINT{row.x + 8, row.y});
    desktop->input().at(ms(30)).move_to(row);
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        if (!new_document(400, 300, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, "Tags") || !first_layer_row(row)) break;
        rest_on_row();
        return;
      case 1:
        first_text = palette_help_tag_text();
        if (wait.not_yet(step, !first_text.empty())) return;
        first_shown = !first_text.empty();
        // The shortcut's command: a new layer comes in at the top, under the pointer.
        run_command_by_name("MenuLayers|New_Layer", nullptr);
        return;
      case 2:
        // The tag naming the old row goes at the next idle pass; a new one may follow.
        old_tag_gone = palette_help_tag_text() != first_text;
        if (wait.not_yet(step, old_tag_gone)) return;
        rest_on_row();
        return;
      case 3:
        second_text = palette_help_tag_text();
        if (wait.not_yet(step, !second_text.empty())) return;
        second_shown = !second_text.empty();
        // The changed document asks whether to save it; the box is answered Cancel.
        tbxtest_push_answer(2);
        confirm_save_changes(current_canvas);
        gone_at_box = help_tag_window() == nullptr;
        tbxtest_clear_answers();
        break;
      default:
        break;
    }
    step = 100;
    tbxtest_push_answer(3);  // Don't Save
    close_all_documents(true);
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  EXPECT_TRUE(first_shown);
  EXPECT_EQ(first_text, L"Canvas");
  EXPECT_TRUE(old_tag_gone);
  EXPECT_TRUE(second_shown);
  EXPECT_EQ(second_text, L"Layer 1");  // the row now under the pointer
  EXPECT_TRUE(gone_at_box);
}

TEST_F(ProgramRun, APaletteTagStaysAwayAfterAPressUntilThePointerMovesOn) {
  int step = 0;
  POINT row{};
  bool shown_before = false, gone_at_press = false, back_while_resting = false, shown_after_move = false;
  int rested = 0;
  e2e::TickWait wait(40);
  auto rest_on_row = [&] {
    desktop->input().at(ms(0)).move_to(POINT{row.x + 8, row.y});
    desktop->input().at(ms(30)).move_to(row);
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        if (!new_document(400, 300, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, "Tags") || !first_layer_row(row)) break;
        rest_on_row();
        return;
      case 1:
        if (wait.not_yet(step, !palette_help_tag_text().empty())) return;
        shown_before = true;
        desktop->input().at(ms(0)).press(Button::Left).release(Button::Left);
        return;
      case 2:
        // A tag comes after a rest of ten ticks: a second of rest is well beyond it.
        if (rested == 0) gone_at_press = palette_help_tag_text().empty();
        back_while_resting |= !palette_help_tag_text().empty();
        if (++rested < 4) {
          --step;
          return;
        }
        rest_on_row();
        return;
      case 3:
        if (wait.not_yet(step, !palette_help_tag_text().empty())) return;
        shown_after_move = true;
        break;
      default:
        break;
    }
    step = 100;
    tbxtest_push_answer(3);  // Don't Save
    close_all_documents(true);
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  EXPECT_TRUE(shown_before);
  EXPECT_TRUE(gone_at_press);
  EXPECT_FALSE(back_while_resting);
  EXPECT_TRUE(shown_after_move);
}

}  // namespace
