/*
 * Turns the colour set's script commands into session records and back. Each handler is called
 * with a mode that selects the work: parsing a text line into a record, printing it, playing it or
 * describing it. A record is a header, whose length counts itself and the body, then the body if
 * there is one. The two record functions write the same layout to all sessions as the parse modes
 * write to one, so a change of layout must be made in both places and in the modes that read it.
 */
#include "color/sets/color_set_scripts.h"

#include <cstring>
#include <string>

#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "color/sets/posterize_color_set.h"
#include "scripts/keyword_commands.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"

namespace {

constexpr int16_t kIndexLabel = 70;
constexpr int16_t kNameLabel = 38;

// The name record's body: the length-prefixed name padded to an even length.
int32_t padded_name_bytes(const unsigned char* name) { return (name[0] + 2) & ~1; }

// For commands whose record has no body: playing needs nothing from the session and just calls
// play, while the other modes go to the shared keyword code, which is given the command's own
// handler as self.
bool header_only(int16_t mode, ScriptSession* session, void* argument, const char* keyword, int16_t opcode,
                 uint16_t preconditions, ScriptCommandHandler self, void (*play)()) {
  if (mode == kScriptPlay) {
    play();
    return true;
  }
  return run_keyword_command_mode(mode, session, argument, KeywordCommand{keyword, opcode, preconditions, self, true});
}

}  // namespace

void record_color_set_square_store(int16_t index) {
  const ScriptRecordHeader header{kColorSetSquareStoreOpcode, 0, kRecordHeaderBytes + 2};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(&index, 2, kScriptWords);
}

void record_open_color_set(const unsigned char* name) {
  if (!name) return;
  // The body is the length byte, the characters and a zero byte if needed to make it even: a
  // 5-letter name takes 6 bytes, a 4-letter name also 6, and the longest, 255 letters, takes 256.
  const int32_t body = padded_name_bytes(name);
  const ScriptRecordHeader header{kOpenColorSetOpcode, 0, kRecordHeaderBytes + body};
  unsigned char padded[258] = {};
  std::memcpy(padded, name, static_cast<size_t>(name[0]) + 1);
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(padded, body, kScriptRaw);
}

bool color_set_square_store_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t index = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor) return false;
      // The result is not checked, so a line without the word "index" still goes on to the number.
      script_match_keyword(cursor, "index");
      if (!script_parse_short_arg(cursor, nullptr, &index, 0, 255) || !script_expect_end_of_line(cursor)) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      // Nothing is put into the session until the whole line has parsed, so a bad line leaves no
      // partial record.
      const ScriptRecordHeader header{kColorSetSquareStoreOpcode, 0, kRecordHeaderBytes + 2};
      session_put_bytes(target, &header, kRecordHeaderBytes, kScriptHeader);
      session_put_bytes(target, &index, 2, kScriptWords);
      return true;
    }
    case kScriptPrint:
      if (session_get_bytes(session, &index, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_line("color_set_square_store index " + std::to_string(index) + "\n");
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &index, 2, kScriptWords) != kSessionDelivered) return false;
      // Playback stores without the lock and leaves the modified flag alone.
      store_current_color_in_swatch(index);
      return true;
    case kScriptDescribe:
      // The position is asked for before the read below, so that it is that of the index itself.
      describe_script_short_param(kIndexLabel, session_tell(session), 0, 10000);
      return session_get_bytes(session, &index, 2, kScriptWords) == kSessionDelivered;
    default: return true;
  }
}

bool add_color_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return header_only(mode, session, argument, "add_color", kAddColorOpcode, 0, add_color_command, add_current_color_to_color_set);
}

bool new_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return header_only(mode, session, argument, "new_color_set", kNewColorSetOpcode, 0, new_color_set_command, new_empty_color_set);
}

bool posterize_using_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Unlike the other two commands without a body, this one carries a precondition: it needs a
  // document.
  return header_only(mode, session, argument, "posterize_using_color_set", kPosterizeColorSetOpcode, kOpcodeNeedsDocument,
                     posterize_using_color_set_command, posterize_using_color_set);
}

bool open_color_set_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  unsigned char name[258] = {};
  // The body size comes from the header, so without a header the read fails. The length byte must
  // be smaller than the body it came in: a 6-byte body allows at most 5 letters, and a larger
  // length would take in bytes that were never read.
  const auto read_name = [&] {
    const int32_t body = header ? header->length - kRecordHeaderBytes : 0;
    if (body <= 0 || body > 256) return false;
    return session_get_bytes(session, name, body, kScriptRaw) == kSessionDelivered && name[0] < body;
  };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_parse_paths_line(cursor, {name})) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      const int32_t body = padded_name_bytes(name);
      const ScriptRecordHeader record{kOpenColorSetOpcode, 0, kRecordHeaderBytes + body};
      session_put_bytes(target, &record, kRecordHeaderBytes, kScriptHeader);
      session_put_bytes(target, name, body, kScriptRaw);
      return true;
    }
    case kScriptPrint:
      if (!read_name()) return false;
      script_print_path_line(name, [](const std::string& text) { return "open_color_set " + text + "\n"; });
      return true;
    case kScriptPlay: {
      if (!read_name()) return false;
      const std::string file(reinterpret_cast<const char*>(name + 1), name[0]);
      // Only a name of the colour-set folder: a script cannot reach a file elsewhere.
      if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") return true;
      // open_color_set_file does not call record_open_color_set itself, so the record is made
      // here, and only after it returns true: a file that cannot be opened or has a bad line
      // leaves none. The record holds the bare name, to which playback adds the folder again.
      if (open_color_set_file(color_set_folder() + file)) record_open_color_set(name);
      return true;
    }
    case kScriptDescribe:
      describe_script_data_block(kNameLabel, session_tell(session), header ? header->length - kRecordHeaderBytes : 0);
      return read_name();
    default: return true;
  }
}
