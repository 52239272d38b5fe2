// One row of the command table: a command's name ("MenuFile|New"), its number in the numbering of
// the menu-item texts (7777 when it has none), the action that performs it and the procedure that
// brings its menu item up to date.
#pragma once

#include <cstdint>

struct CommandInvocation;
struct MenuItemUpdateRecord;

using CommandAction = void (*)(CommandInvocation* invocation);
using MenuItemUpdateProcedure = void (*)(const MenuItemUpdateRecord* record);

// The number of a command that no menu-item text names.
constexpr int32_t kNoCommandNumber = 7777;

struct CommandTableRow {
  const char* name;
  int32_t number;
  CommandAction action;
  MenuItemUpdateProcedure update;
};
