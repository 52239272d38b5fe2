// The guard around an operation that can change a document while a tool holds pending state
// (menu commands, shortcuts, undo and redo, saving, switching documents or layers, ...): it lets
// the current tool commit, veto or step aside, and brings it back afterwards.
//
//   ++tool_suspension_count();
//   ToolSuspendGuard guard;
//   if (!guard.suspend_tool(kDocumentOperationCommand)) return;   // a tool refused
//   ... the operation ...
//
// The guard's end lowers the count again (also when the operation is skipped or throws) and, at
// the outermost guard, resumes the tool it suspended.
#pragma once

#include <cstdint>

class ToolSuspendGuard {
 public:
  ToolSuspendGuard() = default;
  ToolSuspendGuard(const ToolSuspendGuard&) = delete;
  ToolSuspendGuard& operator=(const ToolSuspendGuard&) = delete;
  ~ToolSuspendGuard();

  // command: the menu item number of a menu command or shortcut, 859 for any other operation.
  // At the outermost guard the current tool is asked once whether the command affects it; when
  // it does, it must be ready to leave (else the result is false) and is suspended.
  bool suspend_tool(int32_t command);

  uint8_t suspended = 0;
  uint8_t asked = 0;
  uint8_t may_proceed = 1;
};

// One guarded operation whole: the nesting count raised, then a guard asked with the command.
//
//   GuardedToolOperation guarded(kDocumentOperationCommand);
//   if (!guarded.may_proceed()) return;   // a tool refused
class GuardedToolOperation {
 public:
  explicit GuardedToolOperation(int32_t command) : may_proceed_(guard_.suspend_tool(command)) {}
  bool may_proceed() const { return may_proceed_; }

 private:
  // The count goes up before the guard opens; the guard's end lowers it.
  struct RaisedCount {
    RaisedCount();
  } raised_;
  ToolSuspendGuard guard_;
  bool may_proceed_;
};
