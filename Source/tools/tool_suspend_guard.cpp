/*
 * Asks the current tool before an operation, and only at nesting count 1: a guard opened inside
 * another sees 2 and proceeds without asking.
 */
#include "tools/tool_suspend_guard.h"

#include "tools/tool_stack.h"

bool ToolSuspendGuard::suspend_tool(int32_t command) {
  ToolStack& stack = tool_stack();
  Vantyr::Brisal::Tools::CTool* tool = stack.current();
  // A second call on the same guard finds asked set and returns the stored answer.
  if (!tool || stack.suspension_count != 1 || asked) return may_proceed != 0;
  if (!tool->IsAffectedBy(command)) return may_proceed != 0;
  asked = 1;
  may_proceed = tool->ReadyToLeave() ? 1 : 0;
  if (may_proceed) {
    tool->Suspend();
    suspended = 1;
  }
  return may_proceed != 0;
}

ToolSuspendGuard::~ToolSuspendGuard() {
  ToolStack& stack = tool_stack();
  --stack.suspension_count;
  if (suspended && stack.suspension_count == 0)
    if (Vantyr::Brisal::Tools::CTool* tool = stack.current()) tool->Resume();
}

GuardedToolOperation::RaisedCount::RaisedCount() { ++tool_stack().suspension_count; }
