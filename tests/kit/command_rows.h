// Runs one row of the program's command table by its name, as a menu choice runs it (performed),
// or without the perform flag, so a test checks what the row itself does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"

namespace testkit {

inline const CommandTableRow* command_row(const std::string& name) { return program_command_table().find_name(name); }

// False when the table has no row of that name.
inline bool run_command_row(const std::string& name, bool perform = true) {
  const CommandTableRow* row = command_row(name);
  EXPECT_NE(row, nullptr) << name;
  if (!row) return false;
  CommandInvocation invocation = performed_invocation(0, 1, 0);
  invocation.perform = perform ? 1 : 0;
  row->action(&invocation);
  return true;
}

}  // namespace testkit
