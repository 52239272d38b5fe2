// Commands that are their keyword alone ("undo", "commit_to_floater", ...): one header-only
// record in the session, one word on the line. Their handlers leave the register, parse and
// print modes to this and perform the record themselves.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

struct KeywordCommand {
  const char* keyword;
  int16_t opcode;
  uint16_t flags;
  ScriptCommandHandler handler;
  bool line_must_end;  // parsing refuses anything after the keyword
};

// Mode 0 registers the keyword and the opcode under the handler; mode 1 writes the record
// {opcode, 0, 8} into the session (after checking that the line ends, when asked); mode 2
// prints the keyword on its own line. False when a registration or the parse failed (the
// script error is set); the other modes are the caller's, and answer true here.
bool run_keyword_command_mode(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command);
