// One menu of the menu manager: its id (-1 marks a free slot), the number of its items, the menu
// and, by item position, the command name (or text) each item is performed by.
#pragma once

#include <cstdint>
#include <vector>

#include "tbx_menu.h"

// A name of at most 63 characters, length-prefixed, with a value that moves with it.
struct MenuItemName {
  unsigned char name[64] = {};
  int32_t value = 0;
};

struct MenuSlot {
  int16_t menu_id = -1;
  int16_t item_count = 0;
  TbxMenuHandle menu = nullptr;
  // item_count + 1 names (position 0 unused); empty while the slot has no names.
  std::vector<MenuItemName> names;
};
