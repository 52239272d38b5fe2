#include "commands/shortcut_commands.h"

#include <string>

#include "app/frame/crash_recovery.h"
#include "commands/CommandInvocation.h"
#include "commands/CommandTableRow.h"
#include "commands/command_table.h"
#include "tools/tool_suspend_guard.h"

bool run_shortcut_command(const std::string& name, const ShortcutInvocation& invocation) {
  if (!invocation.enabled) return false;
  // The tables name a command as the command table does ("Bar|Item").
  const CommandTableRow* row = program_command_table().find_name(name);
  if (!row) return false;
  log_command(name.c_str(), kCommandLogKind, std::to_string(row->number).c_str());
  GuardedToolOperation guarded(row->number);
  if (!guarded.may_proceed()) return false;
  CommandInvocation run = performed_invocation(0, 0, invocation.modifiers);
  // A held Nudge key makes one undo step for the whole repeat run.
  run.auto_repeat = invocation.auto_repeat;
  run_command_by_name(name, &run);
  return true;
}
