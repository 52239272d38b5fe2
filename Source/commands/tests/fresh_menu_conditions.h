// The condition entries of earlier tests' menus, forgotten. `clear_menu_table` frees the slots
// but leaves the entries that name them, so a menu given a freed slot would be enabled and
// checked by another test's rules.
#pragma once

#include "commands/MenuConditionEntry.h"
#include "commands/menu_conditions.h"

namespace commandstest {

inline void forget_menu_conditions() {
  for (int16_t n = 0; n < kMenuConditionCount; ++n)
    for (MenuConditionEntry*& e : menu_condition_table()[n].slots) e = nullptr;
}

}  // namespace commandstest
