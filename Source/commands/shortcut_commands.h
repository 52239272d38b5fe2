// Keyboard shortcuts of the document windows: the command a shortcut table names runs, with the
// key it came from.
#pragma once

#include <cstdint>
#include <string>

struct ShortcutInvocation {
  uint8_t enabled = 1;  // 0: the command runs only where it is allowed without a document menu
  uint32_t message = 0;  // the key event's message
  uint8_t auto_repeat = 0;
  int16_t modifiers = 0;  // the event's modifier bits
};

// Runs the command named in the shortcut table inside a guard of its command number, so that
// the current tool can commit or step aside first. False when the name names no command that
// can run, or the tool refused.
bool run_shortcut_command(const std::string& name, const ShortcutInvocation& invocation);
