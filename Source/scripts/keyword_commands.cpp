/*
 * Handles the register, parse and print modes shared by one-word script commands, with a
 * KeywordCommand supplying what differs between them.
 */
#include "scripts/keyword_commands.h"

#include <string>

#include "scripts/script_text.h"

bool run_keyword_command_mode(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command) {
  switch (mode) {
    case kScriptRegister:
      // A failed name registration skips the opcode one, because && stops at the first failure.
      return register_script_command_name(command.keyword, command.handler) == 0 &&
             register_script_opcode(command.opcode, command.handler, command.flags) == 0;
    case kScriptParse:
      if (command.line_must_end && !script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument)))
        return false;
      session_put_opcode(session, command.opcode);
      return true;
    case kScriptPrint:
      script_print_line(std::string(command.keyword) + "\n");
      return true;
    default:
      return true;
  }
}
