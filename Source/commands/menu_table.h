// The menu manager's table of loaded menus, the program-wide map from item names to menu items,
// and the item update procedure the menus' enable requests end in.
#pragma once

#include <cstdint>
#include <string>

#include "commands/MenuItemRef.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/MenuTableEntry.h"
#include "tbx_menu.h"

constexpr int kMenuTableSize = 100;

// Every entry back to id -1, no counts, no handle.
void clear_menu_table();
// Records a loaded menu in the first free entry; a menu already recorded keeps its entry. False
// for a null menu or a full table.
bool register_menu(TbxMenuHandle menu);
const MenuTableEntry* menu_table();
// The entry of the menu id goes back to empty (the menu itself stays its owner's).
void remove_menu_from_manager(int16_t id);
// The entry of a menu id, null when the menu was never registered.
const MenuTableEntry* find_menu_table_entry(int16_t id);

// The entry of "group|item"; a name never seen gets a new empty entry, which stays valid (the
// map never moves its entries).
MenuItemRef& menu_item_ref_by_name(const std::string& name);
// Points the named entry at a menu (and its id), creating the entry when missing.
void set_menu_item_ref_menu(const std::string& name, TbxMenuHandle menu);
void clear_menu_item_refs();

// Set while a modal state holds the main menus disabled.
bool& main_menus_disabled();

// The update of one item with a command: enabled unless the main menus are disabled. Only while
// the record's update flag is set, and only for a registered menu's existing item.
void default_update_menu_item(const MenuItemUpdateRecord* record);
void update_menu_item(const MenuItemUpdateRecord* record);
// Asks every item of every registered menu for its state again and counts the enabled ones;
// nothing while the main menus are disabled or the menu state is locked.
void update_menu_state();
