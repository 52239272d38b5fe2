/*
 * Looks the menu up by its name on each call, so no handle is kept here.
 */
#include "brushes/brush_palette_menu.h"

#include "commands/menu_table.h"
#include "tbx_menu.h"

namespace {
constexpr int16_t kPopupMenus = -1;
}

void fill_brush_palette_menu() {
  TbxMenuHandle menu = menu_item_ref_by_name(kBrushPaletteMenuName).menu;
  if (menu) tbx_install_menu(menu, kPopupMenus);
}
