// The keyboard shortcut editor through the whole program: chosen in the Preferences menu, File >
// New given a new shortcut by opening the File row, selecting New and pressing the keys, kept
// with OK; the File menu then shows the new shortcut, and in the next run the keys make a new
// document.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QZCharset.h"
#include "app/dialogs/dialog_services.h"
#include "app/frame/startup.h"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "commands/shortcut_editor.h"
#include "commands/shortcut_keys.h"
#include "menu_titles.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_list_view.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/edit_area_registry.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using plat::test::ms;

constexpr uint32_t kCtrlShiftJ = 0x0300006A;

std::string version_folder() { return e2e::private_runtime_folder() + "/config/Vantyr/Brisal/11.0/"; }

// The shortcut editor's list when the editor is the front window.
TbxControlHandle editor_list() {
  TbxWindowRecord* front = tbx_front_window();
  for (TbxControlHandle c = tbx::first_control(front); c; c = c->nextControl)
    if (tbx_get_list_style(c) == kTbxListViewStyle) return c;
  return nullptr;
}

// A local point of the editor's window on the screen.
POINT on_screen(TbxWindowRecord* window, int16_t h, int16_t v) {
  int16_t left = 0, top = 0;
  window_global_origin(window, &left, &top);
  return POINT{left + h, top + v};
}

class ShortcutEditorRuns : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shift_held_proc([] { return false; });
    fs::remove_all(version_folder());
  }
  void TearDown() override {
    set_shift_held_proc(nullptr);
    fs::remove_all(version_folder());
    ProgramRun::TearDown();
  }
  void click(POINT p) { desktop->input().at(ms(0)).move_to(p).click(); }
  void ctrl_shift_key(UINT vk) {
    desktop->input().at(ms(0)).key_down(VK_CONTROL).key_down(VK_SHIFT).key(vk).key_up(VK_SHIFT).key_up(VK_CONTROL);
  }
};

TEST_F(ShortcutEditorRuns, AShortcutGivenInTheEditorShowsInTheMenuAndWorksInTheNextRun) {
  uint32_t new_row = 0, file_row = 0;
  TbxControlHandle list = nullptr;
  std::string shown_in_list, bound_after_ok;
  std::wstring menu_shortcut;
  std::vector<POINT> titles;
  int state = 0;
  std::vector<std::function<bool()>> steps;
  // Preferences > Customize Keys, as the menu chooses it.
  steps.push_back([&] {
    const MenuItemRef& preferences = menu_item_ref_by_name("MenuPreferences|Preferences");
    if (!GetMenu(main_window()) || !preferences.menu) return false;
    titles = e2e::title_centres(main_window());
    const int16_t item = e2e::item_of_text(static_cast<TbxMenuHandle>(preferences.menu), "MenuPreferences|Customize_Keys");
    const uint32_t command = tbx::native_command_of(preferences.menuId, item);
    if (!command) return false;
    PostMessageA(main_window(), WM_COMMAND, command, 0);
    return true;
  });
  // The File row opened by its triangle.
  steps.push_back([&] {
    list = editor_list();
    if (!list) return false;
    int16_t bar = 0;
    new_row = find_row_of_item("MenuFile|New", &bar);
    if (!new_row || bar != kEditorMainBar) return false;
    file_row = shortcut_bar_rows(kEditorMainBar)[new_row].parent;
    const ShortRect cell = tbx::list_view_cell_rect(list, file_row, kCommandColumn);
    if (cell.bottom == 0) return false;
    click(on_screen(list->contrlOwner, static_cast<int16_t>(cell.left + 6), static_cast<int16_t>(cell.top + 8)));
    return true;
  });
  // New selected, then the keys pressed: nobody has them, so they are taken at once.
  steps.push_back([&] {
    const ShortRect cell = tbx::list_view_cell_rect(list, new_row, kShortcutColumn);
    if (cell.bottom == 0) return false;
    if (state == 0) {
      click(on_screen(list->contrlOwner, static_cast<int16_t>(cell.left + 20), static_cast<int16_t>(cell.top + 8)));
      state = 1;
      return false;
    }
    if (state == 1) {
      if (!shortcut_editing_state().capturing) return false;
      ctrl_shift_key('J');
      state = 2;
      return false;
    }
    if (shortcut_item(kCtrlShiftJ).empty()) return false;
    bound_after_ok = shortcut_item(kCtrlShiftJ);
    shown_in_list = tbx::list_view_cell_text(list, new_row, kShortcutColumn);
    state = 0;
    return true;
  });
  // OK keeps the change.
  steps.push_back([&] {
    TbxWindowRecord* editor = list->contrlOwner;
    ShortRect ok{};
    tbx_get_dialog_item(editor, 1, nullptr, nullptr, &ok);
    click(on_screen(editor, static_cast<int16_t>((ok.left + ok.right) / 2), static_cast<int16_t>((ok.top + ok.bottom) / 2)));
    return true;
  });
  // The File menu opened with the pointer shows New's new shortcut.
  steps.push_back([&] {
    if (editor_list()) return false;
    if (state == 0) {
      // The menu's update at its opening sets the texts it shows; they stay once it is closed.
      click(titles[0]);
      desktop->input().after(ms(50)).key(VK_ESCAPE).after(ms(5)).key(VK_ESCAPE);
      state = 1;
      return false;
    }
    const auto file = static_cast<TbxMenuHandle>(menu_item_ref_by_name("MenuFile|File").menu);
    wchar_t keys[64] = {};
    tbx_get_menu_item_shortcut_text(file, e2e::item_of_text(file, "MenuFile|New"), keys, 64);
    menu_shortcut = keys;
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_EQ(bound_after_ok, "MenuFile|New");
  EXPECT_EQ(shown_in_list, w_to_mb(list_key_text(kCtrlShiftJ)));
  EXPECT_EQ(menu_shortcut, L"Shift+Ctrl+J");

  // The next run: the keys make a new document.
  int documents = 0;
  std::string bound_next_run;
  state = 0;
  std::vector<std::function<bool()>> next_run;
  next_run.push_back([&] {
    if (!GetMenu(main_window()) || !menu_item_ref_by_name("MenuFile|File").menu) return false;
    if (state == 0) {
      bound_next_run = shortcut_item(kCtrlShiftJ);
      tbxtest_push_answer(1);  // the new document's dialog
      ctrl_shift_key('J');
      state = 1;
      return false;
    }
    documents = static_cast<int>(edit_area_registry().size());
    return documents == 1;
  });
  EXPECT_TRUE(run_steps(next_run));
  EXPECT_EQ(bound_next_run, "MenuFile|New");
  EXPECT_EQ(documents, 1);
}

}  // namespace
