#include "commands/shortcut_commands.h"

#include <string>

#include "app/frame/crash_recovery.h"
#include "commands/CommandInvocation.h"
#include "commands/CommandTableRow.h"
#include "commands/command_table.h"

bool run_shortcut_command(const std::string& name, const ShortcutInvocation& invocation) {
  if (!invocation.enabled) return false;
  // The tables name a command as the command table does ("Bar|Item").
  const CommandTableRow* row = program_command_table().find_name(name);
  if (!row) return false;
  // Logged once, here, with its number: the recovery log keeps only the last commands, and a
  // second entry per key would halve the history a crash report shows.
  log_command(name.c_str(), kCommandLogKind, std::to_string(row->number).c_str());
  CommandInvocation run = performed_invocation(0, 0, invocation.modifiers);
  // A held Nudge key makes one undo step for the whole repeat run.
  run.auto_repeat = invocation.auto_repeat;
  return program_command_table().run_row_unlogged(*row, &run);
}
