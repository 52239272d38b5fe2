// Menus built from the command bars: each entry of a bar whose item names a flyout bar becomes a
// menu filled from that bar (sub-menus recursively), recorded under the item's name so that the
// item finds its menu (menu_item_ref_by_name). Menu ids come from one counter that starts at 100.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tbx_menu.h"

struct ItemData;

// The dividing line among command items.
inline constexpr const char* kCommandItemSeparator = "MenuFile|(-";

// Builds the menus of every entry of the named bar; in_bar: the menus go into the menu bar,
// otherwise among the pop-up and sub-menus; build_only: made and recorded, not installed. A name
// no bar has builds nothing.
void build_bar_menus(const std::string& bar_name, bool in_bar, bool build_only);
// Puts the recorded menus of the named bar's items at the end of the menu bar, or takes them
// out (the brush creator exchanges the main bar's menus and its own so). Items without a menu
// are passed over; a name no bar has changes nothing.
void install_command_bar_menus(const std::string& bar_name);
void uninstall_command_bar_menus(const std::string& bar_name);
// Enables or greys, as a whole, every recorded menu of the named bar's items.
void set_bar_menus_enabled(const std::string& bar_name, bool enable);
// A menu made elsewhere for an item of the bars (the clone-source menu made again at every
// document change) is kept with the bar menus, and freed with free_program_menu when it is
// replaced: a freed handle can come back as another menu's.
void keep_program_menu(TbxMenuHandle menu);
void free_program_menu(TbxMenuHandle menu);
// The item of the parent menu that opens the named item's sub-menu is greyed while that sub-menu
// lists nothing, so that it opens no empty menu, and enabled again as soon as it lists something.
// An item whose menus are not built is left alone.
void grey_submenu_item_when_empty(const std::string& parent_guid, const std::string& guid);
// Frees every menu made for the bars and forgets which item had which menu; at the end of the run.
void release_bar_menus();
// The next menu built takes id 100 again, as in a new process. The ids only count up in a
// process: one that runs the program again would otherwise hand its bars' menus the ids of the
// resource menus loaded on demand (the tools' context menus from 1500 on) and the two would be
// taken for each other.
void restart_menu_ids();

// Items of a pop-up menu that run commands: each carries its command's item record as the bars'
// items do, so it shows the command's text and shortcut, follows the command's update rule and
// runs the command when chosen, in whichever menu it sits. "MenuFile|(-" gives a dividing line;
// a name the command bars do not describe is left out. The names are not recorded as the bars'
// items: the command keeps its own place in the bars.
void append_command_items(TbxMenuHandle menu, std::span<const char* const> commands);
// The item record a command item carries; null for any other item.
const ItemData* command_of_menu_item(TbxMenuHandle menu, int16_t item);
// Every command item of the menu enabled exactly when its command may run now.
void refresh_command_items(TbxMenuHandle menu);
// Runs the item's command as a choice of that item; false, with nothing run, for another item.
bool run_command_item(TbxMenuHandle menu, int16_t menu_id, int16_t item, int16_t modifiers);
