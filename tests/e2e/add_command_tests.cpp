// Window > Add Command... through the whole program: while the dialog is open a person opens the
// File menu and chooses its first item with the keyboard, the dialog shows the picked command
// instead of performing it, and OK puts the command on a new custom palette as a button; a
// command picked so (Window > Zoom In) runs when its button is clicked.
#include <string>
#include <vector>

#include "app/frame/run_loop.h"
#include "commands/actions/command_actions.h"
#include "commands/custom/add_command_dialog.h"
#include "commands/custom/custom_palettes.h"
#include "commands/menu_item_refs.h"
#include "menu_titles.h"
#include "palettes/palette_commands.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "document/tree/canvas_creation.h"
#include "palettes/objects/palette_buttons.h"
#include "tbx_dialog_answers.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

TbxDialogPtr add_command_dialog() {
  for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow)
    if (tbx_is_dialog(w) && w->visible) return w;
  return nullptr;
}

std::string dialog_item_text(TbxDialogPtr dialog, int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  unsigned char text[256] = {};
  if (handle) tbx_get_item_text(handle, text);
  return text_of(text);
}

// The screen point at the centre of the dialog's item.
POINT dialog_item_centre(TbxDialogPtr dialog, int16_t item) {
  ShortRect content{};
  tbx_window_screen_rect(dialog, kTbxContentRect, &content);
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  return POINT{content.left + (r.left + r.right) / 2, content.top + (r.top + r.bottom) / 2};
}

// While the Add Command dialog is up, a person picks the first item under the menu bar's title
// `title` and clicks OK, one step a tick from step 0: the title clicked, the item chosen with the
// keys, a tick for the pick to land, OK clicked (`shown` gets what the dialog shows then).
// False where the bar has no such title; the dialog is then cancelled with Escape.
bool pick_first_item_and_ok(plat::test::Desktop& desktop, HWND main, size_t title, int step, std::string* shown) {
  switch (step) {
    case 0: {
      const std::vector<POINT> titles = e2e::title_centres(main);
      if (titles.size() <= title) {
        desktop.input().after(ms(5)).key(VK_ESCAPE);
        return false;
      }
      desktop.input().at(ms(0)).move_to(titles[title]).click();
      return true;
    }
    case 1:
      desktop.input().after(ms(5)).key(VK_DOWN);
      desktop.input().after(ms(5)).key(VK_RETURN);
      return true;
    case 3:
      if (TbxDialogPtr dialog = add_command_dialog()) {
        if (shown) *shown = dialog_item_text(dialog, 5);
        desktop.input().at(ms(0)).move_to(dialog_item_centre(dialog, 1)).click();
      }
      return true;
    default:
      return true;
  }
}

TEST_F(ProgramRun, AddCommandPicksAMenuCommandAndPutsItOnANewCustomPalette) {
  int step = 0;
  bool capturing = false, performed = false;
  std::string first_item, shown, button_title;
  size_t documents = 0, palettes = 0, buttons = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        documents = edit_area_registry().size();
        TbxMenuHandle file = menu_item_ref_by_name("MenuFile|File").menu;
        if (!file) file = menu_item_ref_by_name("MenuFile|New").menu;
        unsigned char text[256] = {};
        if (file) tbx_get_menu_item_text(file, 1, text);
        first_item = text_of(text);
        window_add_command_command(nullptr);  // returns when the dialog closes
        for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
          if (score_card_object* card = score_card_list()[n]) {
            ++palettes;
            for (TQueue* m = card->members.prev; m != &card->members; m = m->prev) {
              ++buttons;
              button_title = text_of(static_cast<palette_obj*>(m)->control_name);
            }
          }
        performed = edit_area_registry().size() != documents;
        delete_all_custom_palettes();  // the next runs start without it
        step = 100;
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
      }
      case 2:
        // The dialog is up: File's first item is picked with the keys and OK clicked.
        capturing = custom_palette_capture_active() != 0 && add_command_dialog();
        [[fallthrough]];
      case 3:
      case 4:
      case 5:
        pick_first_item_and_ok(*desktop, main, 0, step - 3, &shown);
        return;
      default:
        return;
    }
  });
  run("");
  Ticker::stop();
  EXPECT_TRUE(capturing);
  ASSERT_FALSE(first_item.empty());
  EXPECT_EQ(shown, first_item);
  EXPECT_FALSE(performed);  // the choice was picked, not performed
  EXPECT_EQ(palettes, 1u);
  EXPECT_EQ(buttons, 1u);
  EXPECT_FALSE(button_title.empty());
}

// The first button of the custom palettes, or null.
push_btn_object* first_custom_palette_button() {
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n)
    if (score_card_object* card = score_card_list()[n])
      if (card->members.next != &card->members) return static_cast<push_btn_object*>(card->members.next);
  return nullptr;
}

// Where a palette object's centre lies on the screen.
POINT screen_centre(const palette_obj* object) {
  ShortRect content{};
  tbx_window_screen_rect(object->palette->window, kTbxContentRect, &content);
  return POINT{content.left + (object->bounds.left + object->bounds.right) / 2,
               content.top + (object->bounds.top + object->bounds.bottom) / 2};
}

TEST_F(ProgramRun, ACommandPickedIntoACustomPaletteRunsFromItsButton) {
  int step = 0;
  bool in_dialog = false;
  std::string command, failed, shown;
  int32_t zoom_before = 0, zoom_after_pick = 0, zoom_after_click = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(120, 160, e2e::scratch_document("add-command"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) {
          failed = "no document";
          break;
        }
        return;
      }
      case 2: {
        if (!current_edit_area()) {
          failed = "no edit area";
          break;
        }
        zoom_before = current_edit_area()->ViewState().zoom;
        in_dialog = true;
        window_add_command_command(nullptr);  // returns when the dialog closes
        in_dialog = false;
        zoom_after_pick = current_edit_area()->ViewState().zoom;
        push_btn_object* button = first_custom_palette_button();
        if (!button || !button->palette || !button->palette->window) {
          failed = "no button";
          break;
        }
        command = text_of(button->command_name);
        desktop->input().at(ms(0)).move_to(screen_centre(button)).click();
        step = 50;
        return;
      }
      case 3:
      case 4:
      case 5:
      case 6:
        // The dialog is up: Window's first item is picked with the keys and OK clicked.
        if (!pick_first_item_and_ok(*desktop, main, 8, step - 4, &shown)) failed = "no Window menu";
        return;
      case 51:
        return;  // the button's click is on its way
      case 52:
        if (current_edit_area()) zoom_after_click = current_edit_area()->ViewState().zoom;
        break;
      default:
        // A dialog still open long after OK was clicked is cancelled, so that the run ends.
        if (in_dialog && step > 30) {
          if (failed.empty()) failed = "the dialog stayed open";
          if (TbxDialogPtr dialog = add_command_dialog())
            desktop->input().at(ms(0)).move_to(dialog_item_centre(dialog, 2)).click();
        }
        return;
    }
    step = 100;
    delete_all_custom_palettes();
    for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // the document is not saved
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  // As a new process would: the window classes and the run loop's flags start afresh.
  run_afresh();
  Ticker::stop();
  ASSERT_EQ(failed, "") << shown;
  EXPECT_EQ(command, "MenuWindow|Zoom_In") << shown;
  EXPECT_EQ(zoom_after_pick, zoom_before);  // picked, not performed
  EXPECT_GT(zoom_after_click, zoom_before);  // the button performs it
}

TEST_F(ProgramRun, AButtonForACommandThatCannotRunNowIsDimmedWhenItIsAdded) {
  // Without a document Window > Zoom In is dimmed in its menu; the pick enables every item, and
  // the button made from it must still show that the command cannot run.
  int step = 0;
  bool in_dialog = false, found = false;
  uint8_t disabled = 0;
  std::string command;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        in_dialog = true;
        window_add_command_command(nullptr);  // returns when the dialog closes
        in_dialog = false;
        if (push_btn_object* button = first_custom_palette_button()) {
          found = true;
          disabled = button->disabled;
          command = text_of(button->command_name);
        }
        break;
      }
      case 2:
      case 3:
      case 4:
      case 5:
        pick_first_item_and_ok(*desktop, main, 8, step - 3, nullptr);
        return;
      default:
        if (in_dialog && step > 30)
          if (TbxDialogPtr dialog = add_command_dialog())
            desktop->input().at(ms(0)).move_to(dialog_item_centre(dialog, 2)).click();
        return;
    }
    step = 100;
    delete_all_custom_palettes();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  ASSERT_TRUE(found);
  EXPECT_EQ(command, "MenuWindow|Zoom_In");
  EXPECT_EQ(disabled, 1);
}

}  // namespace
