// A session command without arguments: its keyword alone on the line and a record that is its
// header only. What playing it back does is the caller's.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

template <typename Play>
bool bare_script_command(int16_t mode, ScriptSession* session, void* argument, int16_t opcode, const char* line,
                         Play play) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, opcode);
      return true;
    case kScriptPrint:
      script_print_line(line);
      return true;
    case kScriptPlay:
      play();
      return true;
    default:
      return true;
  }
}
