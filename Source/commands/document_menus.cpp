#include "commands/document_menus.h"

#include <string>

#include "app/frame/menu_bars.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "app/text/ui_texts.h"
#include "commands/CommandBarManager.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "QZCharset.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

const unsigned char kDividingLine[] = "\x02(-";
const unsigned char kBlank[] = "\x01 ";
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kCloneSourceItemText = 156;

void append_document_item(TbxMenuHandle menu, BrslEditArea* area) {
  tbx_append_menu_item(menu, kBlank);
  const int16_t item = tbx_count_menu_items(menu);
  unsigned char title[256] = {};
  if (area->GetToolboxWindow()) tbx_get_window_title(area->GetToolboxWindow(), title);
  tbx_set_menu_item_text(menu, item, title);
}

void rebuild_window_menu() {
  TbxMenuHandle menu = menu_item_ref_by_name("MenuWindow|Window").menu;
  if (!menu) return;
  const int16_t first = menu_bar_globals().firstAddedWindowItem;
  while (tbx_count_menu_items(menu) > first - 2) tbx_delete_menu_item(menu, tbx_count_menu_items(menu));
  const auto& documents = window_menu_documents();
  if (documents.empty()) return;
  tbx_append_menu_item(menu, kDividingLine);
  ItemData* set_current = find_item_data_by_name("MenuWindow|SetCurrentImage");
  for (BrslEditArea* area : documents) {
    append_document_item(menu, area);
    const int16_t item = tbx_count_menu_items(menu);
    const std::wstring name = area->GetCanvas() ? utf8_to_w(area->GetCanvas()->file_name) : std::wstring();
    SetMenuItemTextUnicode(menu, static_cast<uint16_t>(item), name.c_str());
    if (set_current)
      tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof set_current,
                                &set_current);
    tbx_check_menu_item(menu, item, area == current_edit_area());
  }
}

// A new menu of the same id each time; only the map entry may be held across a rebuild.
void rebuild_clone_source_menu() {
  MenuItemRef& ref = menu_item_ref_by_name("MenuFile|Clone_Source");
  if (!ref.menu) return;
  const int16_t id = ref.menuId;
  TbxMenuHandle old = ref.menu;
  remove_menu_from_manager(id);
  tbx_uninstall_menu(id);
  tbx_free_menu(old);
  ref.menu = nullptr;
  std::wstring title;
  look_up_ui_text("MenuFile|Clone_Source", title);
  unsigned char ptitle[256] = {};
  pstring_from_wide(ptitle, title.c_str());
  TbxMenuHandle menu = tbx_create_menu(id, ptitle);
  if (!menu) return;
  register_menu(menu);
  set_menu_item_ref_menu("MenuFile|Clone_Source", menu);
  unsigned char text[256] = {};
  tbx_append_menu_item(menu, kBlank);
  if (get_indexed_pstring(text, kFrameTextList, kCloneSourceItemText)) tbx_set_menu_item_text(menu, 1, text);
  for (BrslEditArea* area : window_menu_documents()) {
    append_document_item(menu, area);
    tbx_check_menu_item(menu, tbx_count_menu_items(menu), area->GetCanvas() && clone_source == area->GetCanvas());
  }
  tbx_install_menu(menu, -1);
}

}  // namespace

void rebuild_document_menus() {
  rebuild_window_menu();
  if (!window_menu_documents().empty()) rebuild_clone_source_menu();
}
