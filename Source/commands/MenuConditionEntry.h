// One managed menu item or palette control attached to a menu condition, with the rules by which
// the condition's value acts on it. Both rules 0: the item shows the condition's text.
#pragma once

#include <cstdint>
#include <vector>

class palette_obj;
struct MenuSlot;

struct MenuConditionEntry {
  MenuSlot* menu = nullptr;  // the managed menu holding the item; null for a palette control
  int16_t item = 0;          // from 1; 0 for a control
  int16_t check_rule = 0;    // 1 checked while the value is 1; 2 checked while it is 0
  int16_t disable_rule = 0;  // 1 disabled while the value is 1; 2 disabled while it is 0
  int16_t reserved = 0;
  palette_obj* control = nullptr;
};

// The entries of one condition: a slot is empty when it holds null. The slot count is the list's
// capacity; it only grows.
struct MenuConditionList {
  int16_t reserved = 0;
  int16_t slot_count = 0;
  std::vector<MenuConditionEntry*> slots;  // slot_count of them
};
