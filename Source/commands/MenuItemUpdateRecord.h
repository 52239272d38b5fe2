// What an item's update procedure is told: whether to set the item's state, which menu and item,
// and the command the item carries.
#pragma once

#include <cstdint>

struct MenuItemUpdateRecord {
  uint8_t update = 1;  // the procedure sets the item's state only while this is set
  int16_t menuId = 0;
  int16_t item = 0;
  uint32_t command = 0;
};
