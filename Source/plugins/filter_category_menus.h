// The category submenus of integrated-style filters: menu 80 holds the filters without a
// category, menus 81 to 99 are made as categories appear; after all plug-ins have loaded they
// hang under the Effects menu. Each submenu lists its filters in the order of its items.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/PluginEntry.h"
#include "tbx_menu.h"

constexpr int16_t kFilterCategoryMenu = 80;
constexpr int16_t kFilterCategoryLastMenu = 99;
constexpr int kFilterCategorySlots = kFilterCategoryLastMenu - kFilterCategoryMenu + 1;
constexpr char kFilterCommand[] = "Invoke AI Filter Plugin";

struct FilterCategorySlot {
  TbxMenuHandle menu = nullptr;
  PluginItemList list;
  int16_t count = 0;
};

struct FilterCategoryMenus {
  FilterCategorySlot slots[kFilterCategorySlots];
  int16_t highest_id = kFilterCategoryMenu;
  // Where the plug-ins' own Effects items begin, and whether a run has put its separator there.
  int16_t effects_first_position = 0;
  uint8_t separator_added = 0;
};
FilterCategoryMenus& filter_category_menus();

// Notes where the Effects menu's plug-in items begin and loads menu 80 once.
void init_filter_category_menus(TbxMenuHandle effects);
// Files a filter (its title already set) under its category: an existing submenu of that title,
// a new one while identifiers last, else menu 80.
void add_filter_menu_item(PluginEntry* item, const std::wstring& category);
// Hangs the category submenus under the Effects menu.
void attach_filter_category_menus(TbxMenuHandle effects);
// The filters of the submenu with the identifier; null for another menu.
PluginItemList* filter_category_list(int16_t menu_id);
// At quit and for tests: the filters and submenus given back.
void reset_filter_category_menus();
