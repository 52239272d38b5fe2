// Where a named menu item lives once the menus are built: its menu (null while none holds it),
// the menu's id and the item's number.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct MenuItemRef {
  TbxHandle menu = nullptr;
  int16_t menuId = 0;
  int16_t item = 0;
};
