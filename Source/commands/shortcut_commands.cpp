#include "commands/shortcut_commands.h"

#include <algorithm>

#include "commands/menu_command_names.h"
#include "commands/menu_commands.h"
#include "tools/tool.h"
#include "tools/tool_suspend_guard.h"

bool run_shortcut_command(const std::string& name, const ShortcutInvocation& invocation) {
  if (!invocation.enabled) return false;
  // A table name ("Bar|Item") carries the command's text after the bar.
  const size_t bar = name.rfind('|');
  const std::string text = bar == std::string::npos ? name : name.substr(bar + 1);
  const int16_t number = menu_command_from_name(text.c_str());
  if (number == kNoMenuCommand) return false;
  GuardedToolOperation guarded(number);
  if (!guarded.may_proceed()) return false;
  unsigned char pstring[256] = {};
  const size_t n = std::min<size_t>(text.size(), 255);
  pstring[0] = static_cast<unsigned char>(n);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), pstring + 1);
  perform_menu_command_by_text(pstring, nullptr, 0, invocation.modifiers, invocation.auto_repeat);
  return true;
}
