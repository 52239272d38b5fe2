// What the caller of a command hands its action: whether to perform it, the menu item it came
// from and the event's modifier bits. The command table passes it through unread.
#pragma once

#include <cstdint>

struct CommandInvocation {
  uint8_t perform = 0;       // 1 from a menu choice or a dispatcher; actions that test it need it
  int16_t menu_id = 0;
  int16_t item = 0;          // from 1
  int32_t modifiers = 0;     // the event's modifier word, widened with its sign
  int32_t reserved_word = 0;
  uint8_t auto_repeat = 0;   // set when a held key repeats the command
};

// The invocation of a menu choice or a palette command: performed, with its menu, item and
// modifiers.
inline CommandInvocation performed_invocation(int16_t menu_id = 0, int16_t item = 0, int16_t modifiers = 0) {
  CommandInvocation invocation;
  invocation.perform = 1;
  invocation.menu_id = menu_id;
  invocation.item = item;
  invocation.modifiers = modifiers;
  return invocation;
}
