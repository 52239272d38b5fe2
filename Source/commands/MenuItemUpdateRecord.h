// What an item's update procedure is told: whether to set the item's state, which menu and item,
// and the record of the item in the command-bar description. The procedure only reads it.
#pragma once

#include <cstdint>

struct ItemData;

struct MenuItemUpdateRecord {
  uint8_t enabled = 1;  // the procedure changes nothing while this is clear
  int16_t menu_id = 0;
  int16_t item = 0;     // from 1
  const ItemData* item_data = nullptr;
};
