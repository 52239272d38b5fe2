// Menus built from the command bars: each entry of a bar whose item names a flyout bar becomes a
// menu filled from that bar (sub-menus recursively), recorded under the item's name so that the
// item finds its menu (menu_item_ref_by_name). Menu ids come from one counter that starts at 100.
#pragma once

#include <string>

#include "tbx_menu.h"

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
// Frees every menu made for the bars and forgets which item had which menu; at the end of the run.
void release_bar_menus();
