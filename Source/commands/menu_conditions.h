// The 185 menu conditions: predicates over the program's state that the enabled state, check
// marks and texts of the managed menu items and of some palette controls follow, the lists of
// the items and controls attached to each, and the full refresh of every menu. A condition's
// value is 0 (false), 1 (true) or 2 (no rule: it does not apply now).
#pragma once

#include <cstdint>

#include "commands/MenuConditionEntry.h"

constexpr int16_t kMenuConditionCount = 185;
constexpr int16_t kNoRule = 2;

// The entries of each condition, by condition number.
MenuConditionList* menu_condition_table();

// 2 for any number outside 0 to 184.
int16_t query_menu_condition(int16_t condition);
// Enables every managed menu and item and every attached control, then applies every
// condition once, in ascending order.
void update_all_menu_conditions();
// Only disables, checks and unchecks; text entries get the condition's text.
void apply_menu_condition_value(int16_t condition, int16_t value);
void update_condition_item_text(int16_t condition, MenuConditionEntry* entry);
// At once, when a state a condition reads has changed: 2 changes nothing, any other non-zero
// value acts as 1. Only disables: the next full refresh enables again.
void set_menu_condition(int16_t condition, int32_t value);
