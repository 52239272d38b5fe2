// The menu manager: the program's record of up to 100 menus with the names their items are
// performed and attached by, the condition entries of menu items and palette controls, and the
// operations that enable menus and commands by name. The menu state and the item-name map that
// every menu change refreshes come with it. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "commands/MenuSlot.h"
#include "commands/menu_conditions.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "tbx_menu.h"

class palette_obj;

constexpr int kMenuTableSize = 100;

// The 100 slots.
MenuSlot* menu_table();
// Set whenever menu states change; the run loop and a menu choice redraw the bar and clear it.
uint8_t& menu_bar_needs_redraw();

// Every slot back to id -1, no items, no names.
void clear_menu_table();
// The menu into the first free slot with a name for each item: an item text "shown|name" shows
// the part before the single-byte '|' and is performed and attached by the part after it, and
// takes its command's key; a text without one is its own name. With the table full, the texts
// are still split.
void add_menu_to_manager(TbxMenuHandle menu);
// The effects menu: its items follow the plug-in list, attached by the plug-ins' flags.
void add_effects_menu(TbxMenuHandle menu);
// The freed slot, or null when no slot holds the id. The slot's condition entries go with it.
MenuSlot* remove_menu_from_manager(int16_t menu_id);
// The last slot with the id, or null.
MenuSlot* find_menu_slot(int16_t menu_id);
void insert_menu_item_name(int16_t menu_id, int16_t item, const char* name);
void remove_menu_item_name(int16_t menu_id, int16_t item);
// The item's name performed as a command text (or only noted while a menu item is picked).
void perform_menu_slot_item(MenuSlot* slot, int16_t item, int16_t modifiers, palette_obj* context);

// A new entry; null when memory is short. Entries last for the rest of the run.
MenuConditionEntry* make_condition_entry(MenuSlot* menu, int16_t item, int16_t check_rule, int16_t disable_rule,
                                         palette_obj* control);
// Into the condition's first empty slot, doubling the list when none is empty.
void add_condition_entry(uint16_t condition, MenuConditionEntry* entry);
// Empties the first slot whose entry has that menu, item and control.
void remove_condition_entry(int16_t condition, const MenuSlot* menu, int16_t item, const palette_obj* control);

// Every managed menu, as a whole and item by item; the application menu is always enabled.
void set_all_menus_enabled(uint8_t enable);
void set_menu_items_enabled_by_name(const unsigned char* name, TbxMenuHandle menu, uint8_t enable);
// The items and palette controls registered under the name's lookup condition that carry the
// name.
void set_command_enabled_by_name(const unsigned char* name, uint8_t enable);
