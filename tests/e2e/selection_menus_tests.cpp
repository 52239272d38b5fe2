// The Select and Layers menus through the whole program: Select All, then Hide Marquee and Show
// Marquee (the item's text following the switch), then a new layer duplicated with Duplicate
// Layer and the copy taken back with Undo.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "commands/menu_item_refs.h"
#include "menu_titles.h"
#include "program_run.h"
#include "selection/selection_state.h"
#include "tbx_menu.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

constexpr int16_t kW = 160, kH = 120;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

// The Select menu's title on the screen; -1 for no such title.
int select_menu_position(HWND main, POINT* centre) {
  const std::vector<POINT> titles = e2e::title_centres(main);
  HMENU bar = GetMenu(main);
  for (int i = 0; bar && i < static_cast<int>(titles.size()); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    if (std::wstring(text) == L"Select") {
      *centre = titles[static_cast<size_t>(i)];
      return i;
    }
  }
  return -1;
}

// The marquee item's text in the Select menu, as the opened menu shows it.
std::wstring marquee_item_text() {
  TbxMenuHandle menu = menu_item_ref_by_name("MenuSelect|Select").menu;
  if (!menu) return L"no Select menu";
  const int16_t id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  for (int16_t item = 1; item <= tbx_count_menu_items(menu); ++item) {
    wchar_t wide[256] = {};
    if (!GetUnicodeMenuString(id, item, wide, 256, 1)) continue;
    const std::wstring text = wide;
    if (text.find(L"Marquee") != std::wstring::npos && text.find(L"Shape") == std::wstring::npos) return text;
  }
  return L"";
}

std::vector<cruiser*> layers_of(canvas* c) {
  std::vector<cruiser*> out;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) out.push_back(cruiser::from_link(n));
  return out;
}

using SelectionMenus = ProgramRun;

TEST_F(SelectionMenus, MarqueeSwitchAndDuplicateLayerWithUndo) {
  int step = 0;
  canvas* c = nullptr;
  bool selected = false;
  uint8_t shown_after_all = 0, shown_after_hide = 1, shown_after_show = 0;
  std::wstring text_while_shown, text_while_hidden;
  POINT select_title{};
  int select_position = -1;
  size_t layers_before = 0, layers_after = 0, layers_after_undo = 0;
  bool copy_current = false, copy_selected_alone = false;
  ShortRect source_bounds{}, copy_bounds{};
  auto close_menu = [&] { desktop->input().at(ms(0)).key(VK_ESCAPE).after(ms(5)).key(VK_ESCAPE); };
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(kH, kW, e2e::scratch_document("selection-menus"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        run_menu_command("MenuSelect|All");
        selected = canvas_has_selection(c, nullptr);
        shown_after_all = c->selection_state.marquee_shown;
        return;
      case 2:
        // The menu brings its items up to date as it opens.
        select_position = select_menu_position(main, &select_title);
        if (select_position >= 0) desktop->input().at(ms(0)).move_to(select_title).click();
        return;
      case 3:
        text_while_shown = marquee_item_text();
        close_menu();
        return;
      case 4:
        run_menu_command("MenuSelect|ShowHide_Marquee");
        shown_after_hide = c->selection_state.marquee_shown;
        desktop->input().at(ms(0)).move_to(select_title).click();
        return;
      case 5:
        text_while_hidden = marquee_item_text();
        close_menu();
        return;
      case 6:
        // The stop check still counts the Escapes that closed the menu: taken here, so that they
        // do not stop the duplication.
        check_user_abort();
        run_menu_command("MenuSelect|ShowHide_Marquee");
        shown_after_show = c->selection_state.marquee_shown;
        run_menu_command("MenuLayers|New_Layer");
        layers_before = layers_of(c).size();
        if (c->current_layer) source_bounds = c->current_layer->bounds;
        run_menu_command("MenuLayers|Duplicate_Layer");
        {
          const std::vector<cruiser*> after = layers_of(c);
          layers_after = after.size();
          if (after.size() == 2) {
            copy_current = c->current_layer == after[1];
            copy_selected_alone = after[1]->selected && !after[0]->selected;
            copy_bounds = after[1]->bounds;
          }
        }
        run_menu_command("MenuEdit|Undo");
        layers_after_undo = layers_of(c).size();
        return;
      default:
        step = 100;
        // The quit asks about the changed document: Don't Save, as a person done with it answers.
        quit_saving_nothing(main, 1);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);

  EXPECT_TRUE(selected);
  EXPECT_EQ(shown_after_all, 1);
  EXPECT_EQ(text_while_shown, L"Hide Marquee");
  EXPECT_EQ(shown_after_hide, 0);
  EXPECT_EQ(text_while_hidden, L"Show Marquee");
  EXPECT_EQ(shown_after_show, 1);

  EXPECT_EQ(layers_before, 1u);
  EXPECT_EQ(layers_after, 2u);
  EXPECT_TRUE(copy_current);
  EXPECT_TRUE(copy_selected_alone);
  EXPECT_EQ(copy_bounds.left, source_bounds.left);
  EXPECT_EQ(copy_bounds.bottom, source_bounds.bottom);
  EXPECT_EQ(layers_after_undo, 1u);
}

}  // namespace
