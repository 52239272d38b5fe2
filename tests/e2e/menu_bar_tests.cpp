// The menu bar through the whole program: every menu opened by a click on its title and read
// back, then File > New, Edit > Undo and Window > a document chosen through the menus and
// through their shortcuts.
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/edit_menu.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "menu_titles.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "branding/welcome_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;

struct ShownItem {
  std::wstring text;
  std::wstring shortcut;
  bool enabled = false;
  bool checked = false;
};

struct ShownMenu {
  bool opened = false;  // the click opened this menu's pop-up
  std::wstring title;
  std::vector<ShownItem> items;
};

std::wstring item_text(TbxMenuHandle menu, int16_t item) {
  const int16_t id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  wchar_t wide[256] = {};
  if (GetUnicodeMenuString(id, item, wide, 256, 1)) return wide;
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::wstring(text + 1, text + 1 + text[0]);
}

ShownMenu read_menu(TbxMenuHandle menu) {
  ShownMenu shown;
  const int16_t id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  wchar_t title[256] = {};
  GetUnicodeMenuTitle(id, title, 256);
  shown.title = title;
  for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item) {
    ShownItem it;
    it.text = item_text(menu, item);
    wchar_t keys[64] = {};
    tbx_get_menu_item_shortcut_text(menu, item, keys, 64);
    it.shortcut = keys;
    it.enabled = tbx_menu_item_enabled(menu, item);
    it.checked = tbx_get_menu_item_mark(menu, item) == kTbxCheckMark;
    shown.items.push_back(it);
  }
  return shown;
}

const ShownItem* find_item(const ShownMenu& menu, const std::wstring& text) {
  for (const ShownItem& item : menu.items)
    if (item.text == text) return &item;
  return nullptr;
}

// The Down presses that select an item of a pop-up: one per item before it that is not a line.
int downs_to(HMENU popup, int position) {
  int presses = 0;
  for (int i = 0; i <= position; ++i)
    if (!(GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) ++presses;
  return presses;
}

// The nine menus of the bar's description and, after them, the frame's own Help menu.
constexpr size_t kShownTitles = 10;

int document_count() { return static_cast<int>(edit_area_registry().size()); }

int layer_count(const canvas* c) {
  int n = 0;
  if (c)
    for (const ListNode* l = c->children.next; l && l != &c->children; l = l->next) ++n;
  return n;
}

class MenuBar : public ProgramRun {
 protected:
  void click(POINT p) { desktop->input().at(ms(0)).move_to(p).click(); }
  void key(UINT vk, int times = 1) {
    for (int i = 0; i < times; ++i) desktop->input().after(ms(5)).key(vk);
  }
  void ctrl_key(UINT vk, bool shift = false) {
    auto& in = desktop->input().at(ms(0)).key_down(VK_CONTROL);
    if (shift) in.key_down(VK_SHIFT);
    in.key(vk);
    if (shift) in.key_up(VK_SHIFT);
    in.key_up(VK_CONTROL);
  }
  bool popup_opened(HMENU native) {
    for (const plat::test::SpiedMessage& m : desktop->spy(main_window()).received())
      if (m.message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(m.wparam) == native) return true;
    return false;
  }
};

TEST_F(MenuBar, EveryMenuOpensByItsTitleAndShowsItsItemsShortcutsAndStates) {
  std::vector<std::string> bar_items;
  std::vector<ShownMenu> menus;
  size_t index = 0;
  bool clicked = false;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    const CommandBarData* bar = find_command_bar_by_name("MainBrisalMenuBar");
    if (!bar || !GetMenu(main_window())) return false;
    bar_items = bar->items;
    menus.resize(bar_items.size());
    desktop->spy(main_window());
    return true;
  });
  // One title after the other: click it, read the menu while it is open, close it with Escape.
  steps.push_back([&] {
    HWND main = main_window();
    const std::vector<POINT> titles = e2e::title_centres(main);
    if (index >= bar_items.size() || index >= titles.size()) return true;
    if (!clicked) {
      click(titles[index]);
      clicked = true;
      return false;
    }
    HMENU native = GetSubMenu(GetMenu(main), static_cast<int>(index));
    if (!popup_opened(native)) return false;
    TbxMenuHandle menu = menu_item_ref_by_name(bar_items[index]).menu;
    if (menu) menus[index] = read_menu(menu);
    menus[index].opened = true;
    key(VK_ESCAPE, 2);
    clicked = false;
    ++index;
    return false;
  });
  ASSERT_TRUE(run_steps(steps));
  ASSERT_EQ(bar_items.size(), 9u);
  const std::vector<std::wstring> titles{L"File", L"Edit", L"Canvas", L"Layers", L"Select", L"Shapes",
                                         L"Effects", L"Movie", L"Window"};
  for (size_t i = 0; i < menus.size(); ++i) {
    SCOPED_TRACE(bar_items[i]);
    EXPECT_TRUE(menus[i].opened);
    EXPECT_EQ(menus[i].title, titles[i]);
    // Every item of the bar's description is there, with its text from the menu strings.
    const CommandBarData* bar = find_command_bar_by_name(find_item_data_by_name(bar_items[i])->flyout_bar_ref);
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(menus[i].items.size(), bar->items.size());
    for (const ShownItem& item : menus[i].items) {
      EXPECT_EQ(item.text.find(L'~'), std::wstring::npos) << std::string(item.text.begin(), item.text.end());
      EXPECT_FALSE(item.text.empty());
    }
  }
  const ShownMenu& file = menus[0];
  ASSERT_NE(find_item(file, L"New..."), nullptr);
  EXPECT_TRUE(find_item(file, L"New...")->enabled);
  EXPECT_EQ(find_item(file, L"New...")->shortcut, L"Ctrl+N");
  EXPECT_EQ(find_item(file, L"Save As...")->shortcut, L"Shift+Ctrl+S");
  // Without a document the commands on a document are out of use.
  EXPECT_FALSE(find_item(file, L"Save")->enabled);
  EXPECT_FALSE(find_item(file, L"Close")->enabled);
  const ShownMenu& edit = menus[1];
  EXPECT_EQ(edit.items[0].text, L"Can't Undo");
  EXPECT_FALSE(edit.items[0].enabled);
  EXPECT_EQ(edit.items[0].shortcut, L"Ctrl+Z");
  EXPECT_EQ(edit.items[1].text, L"Can't Redo");
  const ShownMenu& window = menus[8];
  EXPECT_FALSE(find_item(window, L"Zoom In")->enabled);
  // Control with plus (the keypad's, or Shift with equals) and Control with equals both zoom in;
  // the menu shows the first.
  EXPECT_EQ(find_item(window, L"Zoom In")->shortcut, L"Ctrl++");
}

TEST_F(MenuBar, NewUndoAndADocumentAreChosenThroughTheMenusAndThroughTheirShortcuts) {
  std::vector<POINT> titles;
  int documents_after_menu = 0, documents_after_key = 0;
  canvas* first = nullptr;
  canvas* second = nullptr;
  canvas* front_after_menu = nullptr;
  canvas* front_after_key = nullptr;
  std::vector<std::wstring> window_items;
  std::vector<std::wstring> undo_texts;
  int layers_made = 0, layers_made_again = 0;
  bool undone_by_menu = false, undone_by_key = false;
  int step_state = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!GetMenu(main_window()) || !menu_item_ref_by_name("MenuFile|File").menu) return false;
    titles = e2e::title_centres(main_window());
    desktop->spy(main_window());
    return titles.size() == kShownTitles;
  });
  // File > New: the title, then the first item; the new-document dialog is answered OK.
  steps.push_back([&] {
    if (step_state == 0) {
      tbxtest_push_answer(1);
      click(titles[0]);
      key(VK_DOWN);
      key(VK_RETURN);
      step_state = 1;
      return false;
    }
    if (document_count() < 1) return false;
    documents_after_menu = document_count();
    first = current_canvas;
    step_state = 0;
    return true;
  });
  // The same command by its shortcut.
  steps.push_back([&] {
    if (step_state == 0) {
      tbxtest_push_answer(1);
      ctrl_key('N');
      step_state = 1;
      return false;
    }
    if (document_count() < 2) return false;
    documents_after_key = document_count();
    second = current_canvas;
    step_state = 0;
    return true;
  });
  // Window > the first document, by the Down presses that reach its item.
  steps.push_back([&] {
    TbxMenuHandle menu = menu_item_ref_by_name("MenuWindow|Window").menu;
    if (step_state == 0) {
      const int count = tbx_count_menu_items(menu);
      for (int16_t i = 1; i <= count; ++i) window_items.push_back(item_text(menu, i));
      click(titles[8]);
      HMENU native = GetSubMenu(GetMenu(main_window()), 8);
      key(VK_DOWN, downs_to(native, count - 2));  // the older document is the last but one
      key(VK_RETURN);
      step_state = 1;
      return false;
    }
    if (current_canvas != first) return false;
    front_after_menu = current_canvas;
    step_state = 0;
    return true;
  });
  // The next document by its shortcut.
  steps.push_back([&] {
    if (step_state == 0) {
      ctrl_key(VK_TAB);
      step_state = 1;
      return false;
    }
    if (current_canvas != second) return false;
    front_after_key = current_canvas;
    step_state = 0;
    return true;
  });
  // Layers > New Layer, then Edit > Undo takes it back; a second new layer goes with Ctrl+Z.
  auto new_layer_by_menu = [&](int* layers) {
    if (step_state == 0) {
      click(titles[3]);
      key(VK_DOWN);
      key(VK_RETURN);
      step_state = 1;
      return false;
    }
    if (layer_count(current_canvas) != 1) return false;
    *layers = 1;
    // As a click on the menu bar brings the Edit menu up to date.
    update_edit_menu();
    TbxMenuHandle edit = menu_item_ref_by_name("MenuEdit|Edit").menu;
    undo_texts.push_back(item_text(edit, 1));
    step_state = 0;
    return true;
  };
  steps.push_back([&] { return new_layer_by_menu(&layers_made); });
  steps.push_back([&] {
    if (step_state == 0) {
      click(titles[1]);
      key(VK_DOWN);
      key(VK_RETURN);
      step_state = 1;
      return false;
    }
    if (layer_count(current_canvas) != 0) return false;
    undone_by_menu = true;
    step_state = 0;
    return true;
  });
  steps.push_back([&] { return new_layer_by_menu(&layers_made_again); });
  steps.push_back([&] {
    if (step_state == 0) {
      ctrl_key('Z');
      step_state = 1;
      return false;
    }
    if (layer_count(current_canvas) != 0) return false;
    undone_by_key = true;
    TbxMenuHandle edit = menu_item_ref_by_name("MenuEdit|Edit").menu;
    update_edit_menu();
    undo_texts.push_back(item_text(edit, 1));
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_EQ(documents_after_menu, 1);
  EXPECT_EQ(documents_after_key, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The Window menu lists both documents after its own items and a line.
  ASSERT_GE(window_items.size(), 3u);
  EXPECT_EQ(window_items[window_items.size() - 2], L"Untitled-1");
  EXPECT_EQ(window_items.back(), L"Untitled-2");
  EXPECT_EQ(front_after_menu, first);
  EXPECT_EQ(front_after_key, second);
  EXPECT_EQ(layers_made, 1);
  EXPECT_TRUE(undone_by_menu);
  EXPECT_EQ(layers_made_again, 1);
  EXPECT_TRUE(undone_by_key);
  // The Edit menu named the new layer's step while it could be undone, and nothing afterwards.
  ASSERT_EQ(undo_texts.size(), 3u);
  EXPECT_EQ(undo_texts[0].rfind(L"Undo ", 0), 0u) << std::string(undo_texts[0].begin(), undo_texts[0].end());
  EXPECT_EQ(undo_texts[1], undo_texts[0]);
  EXPECT_EQ(undo_texts[2], L"Can't Undo");
}

// The same File menu read while it is open, once before and once after a document exists: the
// document's commands follow the command table's rules, and their shortcuts show either way.
TEST_F(MenuBar, TheFileMenusDocumentCommandsAreDimmedWithoutADocumentAndInUseWithOne) {
  std::vector<POINT> titles;
  ShownMenu before, after;
  bool close_allowed_before = true, close_allowed_after = false;
  int step_state = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!GetMenu(main_window()) || !menu_item_ref_by_name("MenuFile|File").menu) return false;
    titles = e2e::title_centres(main_window());
    desktop->spy(main_window());
    close_allowed_before = is_named_command_enabled("MenuFile|Close");
    return titles.size() == kShownTitles;
  });
  auto read_file_menu = [&](ShownMenu* shown) {
    HMENU native = GetSubMenu(GetMenu(main_window()), 0);
    if (step_state == 0) {
      desktop->spy(main_window()).clear();
      click(titles[0]);
      step_state = 1;
      return false;
    }
    if (!popup_opened(native)) return false;
    *shown = read_menu(menu_item_ref_by_name("MenuFile|File").menu);
    key(VK_ESCAPE, 2);
    step_state = 0;
    return true;
  };
  steps.push_back([&] { return read_file_menu(&before); });
  steps.push_back([&] {
    if (step_state == 0) {
      tbxtest_push_answer(1);
      ctrl_key('N');
      step_state = 1;
      return false;
    }
    if (document_count() < 1) return false;
    close_allowed_after = is_named_command_enabled("MenuFile|Close");
    step_state = 0;
    return true;
  });
  steps.push_back([&] { return read_file_menu(&after); });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_FALSE(close_allowed_before);
  EXPECT_TRUE(close_allowed_after);
  for (const ShownMenu* shown : {&before, &after}) {
    const bool with_document = shown == &after;
    SCOPED_TRACE(with_document ? "with a document" : "without a document");
    const ShownItem* close = find_item(*shown, L"Close");
    const ShownItem* save_as = find_item(*shown, L"Save As...");
    const ShownItem* fresh = find_item(*shown, L"New...");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(save_as, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(close->enabled, with_document);
    EXPECT_EQ(save_as->enabled, with_document);
    EXPECT_TRUE(fresh->enabled);
    EXPECT_EQ(close->shortcut, L"Ctrl+W");
    EXPECT_EQ(save_as->shortcut, L"Shift+Ctrl+S");
  }
}

TEST_F(MenuBar, TheHelpMenuFollowsTheBarsMenusAndItsWelcomeItemOpensTheAboutScreen) {
  std::vector<POINT> titles;
  std::wstring help_title;
  std::vector<std::wstring> help_items;
  int16_t shown_mode = -1;
  int window_titles = 0;
  int step_state = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!GetMenu(main_window()) || !menu_item_ref_by_name("MenuFile|File").menu) return false;
    titles = e2e::title_centres(main_window());
    if (titles.size() != kShownTitles) return false;
    HMENU bar = GetMenu(main_window());
    wchar_t text[64] = {};
    GetMenuStringW(bar, 9, text, 64, MF_BYPOSITION);
    help_title = text;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      wchar_t title[64] = {};
      GetMenuStringW(bar, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
      if (std::wstring(title) == L"Window" || std::wstring(title) == L"&Window") ++window_titles;
    }
    HMENU help = GetSubMenu(bar, 9);
    for (int i = 0; i < GetMenuItemCount(help); ++i) {
      wchar_t item[128] = {};
      GetMenuStringW(help, static_cast<UINT>(i), item, 128, MF_BYPOSITION);
      help_items.push_back(item);
    }
    return true;
  });
  // Help > Welcome..., the first item.
  steps.push_back([&] {
    if (step_state == 0) {
      click(titles[9]);
      key(VK_DOWN);
      key(VK_RETURN);
      step_state = 1;
      return false;
    }
    if (!welcome_window()) return false;
    shown_mode = welcome_window()->Mode();
    close_welcome_window();
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_EQ(help_title, L"&Help");
  ASSERT_FALSE(help_items.empty());
  EXPECT_EQ(help_items.front(), L"&Welcome...");
  // The frame's Window pop-up is not shown a second time beside the bar's Window menu.
  EXPECT_EQ(window_titles, 1);
  EXPECT_EQ(shown_mode, kAboutMode);
}

}  // namespace
