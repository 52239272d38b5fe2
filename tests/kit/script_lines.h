// A script command handler driven as the script compiler, printer and player drive it: a line
// parsed into its record, a record printed back as its line, and a record played.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace testkit {

// The record the rest of a line (after its keyword, and any lines after it) parses to; empty
// when it is refused.
inline std::vector<uint8_t> parse_script_line(ScriptCommandHandler handler, const std::string& rest) {
  ScriptSession out;
  out.flags = kSessionOpen | kSessionRecording;
  ScriptTextCursor cursor = script_cursor(rest, &out);
  // A command spread over several lines reads its continuation lines from the rest, as the
  // compiler's text stream gives them.
  const size_t line_end = rest.find('\n');
  std::istringstream later(line_end != std::string::npos ? rest.substr(line_end + 1) : std::string());
  set_script_text_stream(&later);
  if (line_end != std::string::npos) cursor.end = rest.data() + line_end;
  const bool parsed = handler(kScriptParse, &out, nullptr, &cursor);
  clear_script_text_stream();
  if (!parsed) return {};
  return out.bytes;
}

// The line the record prints as, or "refused".
inline std::string print_script_record(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
  ScriptSession in;
  in.bytes = std::move(bytes);
  ScriptRecordHeader h;
  EXPECT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  std::string text;
  set_script_print_target(&text);
  const bool ok = handler(kScriptPrint, &in, &h, nullptr);
  set_script_print_target(nullptr);
  return ok ? text : "refused";
}

// The playback's node is handed on as a running playback hands it (its mapping, for one).
inline bool play_script_record(ScriptCommandHandler handler, std::vector<uint8_t> bytes, void* playback = nullptr) {
  ScriptSession in;
  in.bytes = std::move(bytes);
  ScriptRecordHeader h;
  EXPECT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  return handler(kScriptPlay, &in, &h, playback);
}

// A line parsed into its record and played, as a script's playback meets it; false when the line
// is refused or the play fails.
inline bool play_script_line(ScriptCommandHandler handler, const std::string& rest) {
  std::vector<uint8_t> bytes = parse_script_line(handler, rest);
  return !bytes.empty() && play_script_record(handler, std::move(bytes));
}

// Printed script text that the script reader takes line by line as it stands: no line (its line
// break included) is longer than a script line, and the whole compiles into the records given.
inline void expect_whole_lines_compiling_to(const std::string& text, const std::vector<uint8_t>& records) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at) + 1;
    EXPECT_LE(end - at, static_cast<size_t>(kScriptLineLimit)) << text.substr(at, end - at);
    if (end == 0) break;
    at = end;
  }
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled)) << text;
  EXPECT_EQ(compiled.bytes, records) << text;
}

}  // namespace testkit
