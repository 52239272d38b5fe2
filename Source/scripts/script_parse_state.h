// Where the compiling of a script text stands: the line being read and the error that stopped it.
// One process-wide instance, shared by the compiler and the parsers its handlers call.
#pragma once

#include <cstdint>

struct ScriptParseState {
  // The physical line being compiled, from 1; continuation lines count too.
  int32_t script_line_number = 0;
  // Set by a parser that failed; the compiler ends when it is set.
  bool script_parse_failed = false;
  // An item of the parse error list, 0 for none.
  int16_t script_parse_error = 0;
};

extern ScriptParseState script_parse_state;
