#include "commands/menu_table.h"

#include <map>

#include "commands/menu_state_flags.h"
#include "tbx_memory.h"
#include "TbxMenuRecord.h"

namespace {

MenuTableEntry& entry_at(int index) {
  static MenuTableEntry table[kMenuTableSize];
  return table[index];
}

std::map<std::string, MenuItemRef>& item_refs() {
  static std::map<std::string, MenuItemRef> refs;
  return refs;
}

int16_t menu_id_of(TbxMenuHandle menu) {
  if (!menu || !*menu) return 0;
  return reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
}

}  // namespace

void clear_menu_table() {
  for (int i = 0; i < kMenuTableSize; ++i) entry_at(i) = MenuTableEntry{};
}

bool register_menu(TbxMenuHandle menu) {
  if (!menu || !*menu) return false;
  int16_t id = menu_id_of(menu);
  int free_slot = -1;
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuTableEntry& e = entry_at(i);
    if (e.handle == menu) return true;
    if (free_slot < 0 && e.handle == nullptr) free_slot = i;
  }
  if (free_slot < 0) return false;
  MenuTableEntry& e = entry_at(free_slot);
  e.id = id;
  e.handle = menu;
  e.itemCount = tbx_count_menu_items(menu);
  e.enabledCount = 0;
  return true;
}

const MenuTableEntry* menu_table() { return &entry_at(0); }

void remove_menu_from_manager(int16_t id) {
  for (int i = 0; i < kMenuTableSize; ++i)
    if (entry_at(i).handle && entry_at(i).id == id) entry_at(i) = MenuTableEntry{};
}

const MenuTableEntry* find_menu_table_entry(int16_t id) {
  for (int i = 0; i < kMenuTableSize; ++i)
    if (entry_at(i).handle && entry_at(i).id == id) return &entry_at(i);
  return nullptr;
}

MenuItemRef& menu_item_ref_by_name(const std::string& name) { return item_refs()[name]; }

void set_menu_item_ref_menu(const std::string& name, TbxMenuHandle menu) {
  MenuItemRef& ref = item_refs()[name];
  ref.menu = menu;
  ref.menuId = menu_id_of(menu);
}

void clear_menu_item_refs() { item_refs().clear(); }

bool& main_menus_disabled() {
  static bool disabled = false;
  return disabled;
}

void default_update_menu_item(const MenuItemUpdateRecord* record) {
  if (!record || !record->update) return;
  const MenuTableEntry* entry = find_menu_table_entry(record->menuId);
  TbxMenuHandle menu = entry ? entry->handle : tbx_find_menu(record->menuId);
  if (!menu || record->item < 1 || record->item > tbx_count_menu_items(menu)) return;
  if (main_menus_disabled())
    tbx_disable_menu_item(menu, record->item);
  else
    tbx_enable_menu_item(menu, record->item);
}

void update_menu_item(const MenuItemUpdateRecord* record) { default_update_menu_item(record); }

void update_menu_state() {
  if (main_menus_disabled() || menu_state_flags().locked) return;
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuTableEntry& e = entry_at(i);
    if (!e.handle) continue;
    e.itemCount = tbx_count_menu_items(e.handle);
    e.enabledCount = 0;
    for (int16_t item = 1; item <= e.itemCount; ++item) {
      MenuItemUpdateRecord record;
      record.menuId = e.id;
      record.item = item;
      record.command = static_cast<uint32_t>(tbx_get_menu_item_command(e.handle, item));
      update_menu_item(&record);
      if (tbx_menu_item_enabled(e.handle, item)) ++e.enabledCount;
    }
  }
  menu_state_flags().menuBarDirty = 1;
}
