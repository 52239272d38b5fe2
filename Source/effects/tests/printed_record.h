// A script line compiled into its record and printed back by the command's handler: the text,
// "(refused)" when the line does not compile, "(empty)" for no record, "(unreadable)" when the
// handler cannot print it. The record's header goes to header when given.
#pragma once

#include <string>

#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace effectstest {

using RecordHandler = bool (*)(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

inline std::string printed_record(RecordHandler handler, const std::string& text, ScriptRecordHeader* header = nullptr) {
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  if (!compile_script_string(text, &parsed)) return "(refused)";
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&read, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "(empty)";
  if (header) *header = h;
  std::string out;
  set_script_print_target(&out);
  const bool ok = handler(kScriptPrint, &read, &h, nullptr);
  set_script_print_target(nullptr);
  return ok ? out : "(unreadable)";
}

}  // namespace effectstest
