// The 185 menu conditions: the menu items and palette controls attached to each, and how a
// condition's value (0 false, 1 true) acts on them. Values only ever disable, check or uncheck:
// the full refresh of the menu state enables everything before it applies them.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/MenuConditionEntry.h"

constexpr int16_t kMenuConditionCount = 185;

// The entries of a condition; empty outside 0 to 184.
const std::vector<MenuConditionEntry*>& menu_condition_entries(int16_t condition);
// The entry (kept by its maker for as long as it is attached) joins the condition's list.
void attach_menu_condition_entry(int16_t condition, MenuConditionEntry* entry);
void detach_menu_condition_entry(int16_t condition, MenuConditionEntry* entry);

// Applies the value to every entry of the condition.
void apply_menu_condition_value(int16_t condition, int16_t value);
// At once, when a state a condition reads has changed: 2 changes nothing, any other non-zero
// value acts as 1.
void set_menu_condition(int16_t condition, int32_t value);
