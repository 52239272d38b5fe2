// The program-wide map from item names ("MenuEdit|Edit") to the menu built for them: the menu,
// its id and the item's number. Entries are never moved, so a reference stays valid.
#pragma once

#include <string>

#include "commands/MenuItemRef.h"
#include "tbx_menu.h"

// The entry of "group|item"; a name never seen gets a new empty entry.
MenuItemRef& menu_item_ref_by_name(const std::string& name);
// Points the named entry at a menu (and its id), creating the entry when missing.
void set_menu_item_ref_menu(const std::string& name, TbxMenuHandle menu);
void clear_menu_item_refs();
// Stores both fields of the ref under the name (adding the entry when missing); the ref's menu.
TbxMenuHandle set_menu_ref_for_item(const std::string& name, const MenuItemRef& ref);
// The pop-up menu built for a palette's item of the palette menus' bar, by palette number; null
// for a palette without one or before the menus are built. Adds no entry.
TbxMenuHandle palette_menu(int16_t palette);
