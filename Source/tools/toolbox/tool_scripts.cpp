/*
 * Turns tool choices into session-script records and back. One handler per command serves the
 * modes to register, parse text, print, play and describe, with the argument read as a text cursor
 * when parsing and, in new_tool, as the playback state when playing. A record is an 8-byte header
 * followed by 16-bit values, and the reading modes take those values in the order they were
 * written. Playing goes through select_tool, so the current tool can still refuse.
 */
#include "tools/toolbox/tool_scripts.h"

#include <cstdio>

#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tools/brush/stroke_playback_command.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/wand/magic_wand.h"

int16_t sub_tool_group_size(int16_t tool) {
  if (tool == 2) return 2;
  if (tool >= 4 && tool <= 6) return 3;
  if (tool >= 10 && tool <= 14) return 2;
  if ((tool >= 16 && tool <= 20) || tool == 34) return 5;
  if (tool == 21 || tool == 22) return 2;
  if (tool >= 23 && tool <= 25) return 3;
  if (tool == 26 || tool == 27) return 2;
  if (tool == 32 || tool == 33) return 2;
  return 0;
}

void record_new_tool(int16_t id) {
  // The length counts the header too: 8 bytes and the 2 of the identifier make 10.
  const ScriptRecordHeader header{kNewToolOpcode, 0, kNewToolLength};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(&id, 2, kScriptWords);
}

void write_new_tool_record(ScriptSession* session, int16_t id) {
  const ScriptRecordHeader header{kNewToolOpcode, 0, kNewToolLength};
  session_put_bytes(session, &header, 8, kScriptHeader);
  session_put_bytes(session, &id, 2, kScriptWords);
}

bool new_tool_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("new_tool", new_tool_command) == 0 &&
             register_script_opcode(kNewToolOpcode, new_tool_command, kToolScriptFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t id = 0;
      // The record is written only once the whole line has parsed, so a bad line leaves no half
      // record. 0 passes here although playing it selects nothing.
      if (!script_parse_short_arg(cursor, nullptr, &id, 0, 34) || !script_expect_end_of_line(cursor)) return false;
      write_new_tool_record(session, id);
      return true;
    }
    case kScriptPrint: {
      int16_t id = 0;
      if (session_get_bytes(session, &id, 2, kScriptWords) != 0) return false;
      char line[32];
      std::snprintf(line, sizeof line, "new_tool %d\n", id);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t id = 0;
      if (session_get_bytes(session, &id, 2, kScriptWords) != 0) return false;
      const auto* state = static_cast<const PlaybackState*>(argument);
      // Identifiers from 25 up move by one for a script below version 7: 25 plays as 26, while 24
      // stays 24. Without a playback state the number is used as it stands.
      if (state && state->script_version < kPerspectiveGridScriptVersion && id >= 25) ++id;
      // A tool the toolbox does not have (0, or 35 from an old script) is left out.
      select_tool(id);
      return true;
    }
    case kScriptDescribe: {
      // The position is taken before the read, while the session still stands at the identifier.
      describe_script_menu_param(kToolMenuResource, static_cast<int32_t>(session_tell(session)), 0);
      int16_t id = 0;
      return session_get_bytes(session, &id, 2, kScriptWords) == 0;
    }
    default:
      return false;
  }
}

bool sub_tool_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("sub_tool", sub_tool_command) == 0 &&
             register_script_opcode(kSubToolOpcode, sub_tool_command, kToolScriptFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t values[2] = {0, 0};
      if (!script_parse_short_arg(cursor, "tool", &values[0], 0, 34)) return false;
      const int16_t size = sub_tool_group_size(values[0]);
      // A tool without a group puts no limits on its index (the maximum below the minimum).
      const int16_t low = size > 0 ? 0 : 1, high = size > 0 ? static_cast<int16_t>(size - 1) : 0;
      if (!script_parse_short_arg(cursor, "subindex", &values[1], low, high)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kSubToolOpcode, 0, kSubToolLength};
      session_put_bytes(session, &header, 8, kScriptHeader);
      session_put_bytes(session, values, 4, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      int16_t values[2];
      if (session_get_bytes(session, values, 4, kScriptWords) != 0) return false;
      char line[64];
      std::snprintf(line, sizeof line, "sub_tool tool %d subindex %d\n", values[0], values[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int16_t values[2];
      if (session_get_bytes(session, values, 4, kScriptWords) != 0) return false;
      // The recorded tool value is not looked at: the index applies to the group of whatever tool
      // is current during playback, and a tool without a group makes this a step that does nothing
      // and succeeds.
      const int group = sub_tool_group_of(current_tool_id());
      if (group < 0) return true;
      const SubToolGroup& g = kSubToolGroups[group];
      const int16_t n = values[1];
      // An index beyond the group's members is left out.
      if (n < 0 || n >= g.member_count) return true;
      // With the lasso current (6, base 4), index 1 gives tool 5.
      const int16_t wanted = static_cast<int16_t>(g.base + n);
      const bool changed = current_tool_id() != wanted;
      if (changed) {
        select_tool(wanted);
        remembered_sub_tool(group) = n;
      }
      // The adjusters are refreshed even when the tool was already right.
      if (group == kAdjustersGroup) finish_adjuster_sub_tool(changed);
      return true;
    }
    case kScriptDescribe: {
      describe_script_menu_param(kToolMenuResource, static_cast<int32_t>(session_tell(session)), 0);
      int16_t tool = 0;
      // Reading the tool value moves the session on to the index, so the next position is that of
      // the second parameter.
      if (session_get_bytes(session, &tool, 2, kScriptWords) != 0) return false;
      const int16_t size = sub_tool_group_size(tool);
      describe_script_short_param(kSubIndexLabel, static_cast<int32_t>(session_tell(session)), 0, size - 1);
      int16_t index = 0;
      return session_get_bytes(session, &index, 2, kScriptWords) == 0;
    }
    default:
      return false;
  }
}

bool register_tool_script_commands() {
  struct Command {
    int16_t opcode;
    ScriptCommandHandler handler;
  };
  static constexpr Command kCommands[] = {
      {kNewToolOpcode, new_tool_command},
      {kSubToolOpcode, sub_tool_command},
      {kStrokePlaybackOpcode, stroke_playback_command},
      {kWandOptionsOpcode, magic_wand_options_command},
      {kWandDownOpcode, magic_wand_down_command},
  };
  bool ok = true;
  for (const Command& command : kCommands) {
    // A program started again in the same process finds its commands still registered.
    if (script_opcode_handler(command.opcode) == command.handler) continue;
    // A failure is remembered but the remaining commands are still tried.
    if (!command.handler(kScriptRegister, nullptr, nullptr, nullptr)) ok = false;
  }
  return ok;
}
