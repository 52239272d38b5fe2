/*
 * Gives the clipboard commands their script form, so that a session can parse, print, describe and
 * play them. Three handlers carry no data and pass bare_script_command just an opcode, a line of
 * text and the action to run; paste_command handles its modes itself because its record may hold a
 * position. Its parse branch chooses between a bare opcode and a positioned record, and the other
 * branches read that choice back from the record's length. register_clipboard_script_commands ties
 * each handler to its keyword, opcode and flags.
 */
#include <cstdio>

#include "scripts/bare_script_command.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/clipboard/clipboard_commands.h"

namespace {

// Labels of the recorded paste position (items of string list 24).
constexpr int16_t kPasteLeftLabel = 83;
constexpr int16_t kPasteTopLabel = 82;
constexpr uint16_t kEditFlags = kOpcodeNeedsDocument | kOpcodeNeedsSelection;
constexpr uint16_t kPasteFlags = kOpcodeNeedsDocument | kOpcodeNeedsClipboard;

bool cut_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kCutOpcode, "cut\n", [] { cut_selection(); });
}

bool copy_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kCopyOpcode, "copy\n", [] { copy_selection(); });
}

bool paste_into_new_picture_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kPasteIntoNewPictureOpcode, "paste_into_new_picture\n",
                      [] { paste_into_new_picture(); });
}

bool paste_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // No header, or a length under the 12 that the parse branch writes, means a bare paste. Such a
  // record has no words to read, so print, play and describe test this before they call
  // session_get_bytes.
  const bool positioned = header && header->length >= 12;
  int16_t words[2] = {0, 0};
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The position is all or nothing: "paste left 40 top 25" gives words {40, 25}, while "paste
      // left 40" fails at the missing "top".
      if (!script_match_keyword(cursor, "left")) {
        if (!script_expect_end_of_line(cursor)) return false;
        session_put_opcode(session, kPasteOpcode);
        return true;
      }
      if (!script_parse_short_arg(cursor, nullptr, &words[0], -kPastePositionLimit, kPastePositionLimit) ||
          !script_parse_short_arg(cursor, "top", &words[1], -kPastePositionLimit, kPastePositionLimit) ||
          !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader record{kPasteOpcode, 0, 12};
      return session_put_bytes(session, &record, sizeof record, kScriptHeader) &&
             session_put_bytes(session, words, sizeof words, kScriptWords);
    }
    case kScriptPrint: {
      if (!positioned) {
        script_print_line("paste\n");
        return true;
      }
      // session_get_bytes returns 0 on success, the reverse of session_put_bytes above.
      if (session_get_bytes(session, words, sizeof words, kScriptWords) != 0) return false;
      char line[64];
      std::snprintf(line, sizeof line, "paste left %d top %d\n", words[0], words[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!positioned) {
        paste_clipboard(0, 0, 0);
        return true;
      }
      if (session_get_bytes(session, words, sizeof words, kScriptWords) != 0) return false;
      // A script played into a picture of another size pastes where its strokes land.
      map_played_words(argument, words);
      paste_clipboard(1, words[0], words[1]);
      return true;
    case kScriptDescribe:
      if (!positioned) return true;
      // session_tell has to run before the read: it then gives the place of the word being
      // described, and the read moves on to the next one.
      describe_script_short_param(kPasteLeftLabel, session_tell(session), -kPastePositionLimit, kPastePositionLimit);
      if (session_get_bytes(session, &words[0], 2, kScriptWords) != 0) return false;
      describe_script_short_param(kPasteTopLabel, session_tell(session), -kPastePositionLimit, kPastePositionLimit);
      return session_get_bytes(session, &words[1], 2, kScriptWords) == 0;
    default:
      return true;
  }
}

}  // namespace

bool register_clipboard_script_commands() {
  struct Row {
    const char* keyword;
    int16_t opcode;
    ScriptCommandHandler handler;
    uint16_t flags;
  };
  static constexpr Row kRows[] = {
      {"cut", kCutOpcode, cut_command, kEditFlags},
      {"copy", kCopyOpcode, copy_command, kEditFlags},
      {"paste", kPasteOpcode, paste_command, kPasteFlags},
      {"paste_into_new_picture", kPasteIntoNewPictureOpcode, paste_into_new_picture_command, kOpcodeNeedsClipboard},
  };
  bool ok = true;
  for (const Row& r : kRows) {
    // An opcode already bound to this handler is skipped, so a second call does not register it
    // again.
    if (script_opcode_handler(r.opcode) == r.handler) continue;
    // The call stands before "&& ok", so one failure does not stop the later registrations; it
    // only makes the result false.
    ok = register_script_command_name(r.keyword, r.handler) == 0 && ok;
    ok = register_script_opcode(r.opcode, r.handler, r.flags) == 0 && ok;
  }
  ok = set_script_opcode_flags(kPasteIntoNewPictureOpcode, kOpcodeSwitchesDocument) == 0 && ok;
  return ok;
}
