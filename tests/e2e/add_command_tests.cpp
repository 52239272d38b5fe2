// Window > Add Command... through the whole program: while the dialog is open a person opens the
// File menu and chooses its first item with the keyboard, the dialog shows the picked command
// instead of performing it, and OK puts the command on a new custom palette as a button.
#include <string>
#include <vector>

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
      case 2: {
        // The dialog is up: File's title is clicked and its first item chosen with the keys.
        capturing = picking_menu_item() != 0 && add_command_dialog();
        const std::vector<POINT> titles = e2e::title_centres(main);
        if (titles.empty()) return;
        desktop->input().at(ms(0)).move_to(titles[0]).click();
        return;
      }
      case 3:
        desktop->input().after(ms(5)).key(VK_DOWN);
        desktop->input().after(ms(5)).key(VK_RETURN);
        return;
      case 4:
        return;
      case 5: {
        TbxDialogPtr dialog = add_command_dialog();
        if (!dialog) return;
        shown = dialog_item_text(dialog, 5);
        ShortRect content{};
        tbx_window_screen_rect(dialog, kTbxContentRect, &content);
        ShortRect ok{};
        tbx_get_dialog_item(dialog, 1, nullptr, nullptr, &ok);
        desktop->input().at(ms(0)).move_to(POINT{content.left + (ok.left + ok.right) / 2, content.top + (ok.top + ok.bottom) / 2}).click();
        return;
      }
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

}  // namespace
