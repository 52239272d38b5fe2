/*
 * Implements one script command as a single dispatcher that the script system calls with a mode:
 * register, parse text into a record, print a record as text, play it or describe its parameters.
 * The stored record is the link between the modes: parsing writes it through write_record, and
 * printing and playing read it back through read_record. Playing also records the click again
 * through record_stroke_playback.
 */
#include "tools/brush/stroke_playback_command.h"

#include "brushes/strokes/auto_playback.h"

#include <cstdio>

#include "dabworks.h"
#include "paint/stroke_points.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

struct StrokePlaybackRecord {
  int32_t x = 0;
  int32_t y = 0;
  int16_t centered = 0;
};

void write_record(ScriptSession* session, const StrokePlaybackRecord& r) {
  // The length counts the header too: 8 bytes of header, 8 of coordinates and 2 of flag make 18.
  const ScriptRecordHeader header{kStrokePlaybackOpcode, 0, kStrokePlaybackLength};
  const int32_t xy[2] = {r.x, r.y};
  session_put_bytes(session, &header, 8, kScriptHeader);
  session_put_bytes(session, xy, 8, kScriptLongs);
  session_put_bytes(session, &r.centered, 2, kScriptWords);
}

// Expects the session to stand just past the header and takes the remaining 10 bytes in the order
// write_record put them. A failed read returns false with x and y untouched.
bool read_record(ScriptSession* session, StrokePlaybackRecord* r) {
  int32_t xy[2];
  if (session_get_bytes(session, xy, 8, kScriptLongs) != 0) return false;
  if (session_get_bytes(session, &r->centered, 2, kScriptWords) != 0) return false;
  r->x = xy[0];
  r->y = xy[1];
  return true;
}

}  // namespace

void record_stroke_playback(int32_t x, int32_t y, bool centred) {
  // Must keep the same layout as write_record, since read_record reads both.
  const ScriptRecordHeader header{kStrokePlaybackOpcode, 0, kStrokePlaybackLength};
  const int32_t xy[2] = {x, y};
  const int16_t flag = centred ? 1 : 0;
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(xy, 8, kScriptLongs);
  record_to_all_sessions(&flag, 2, kScriptWords);
}

bool stroke_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only when the name was accepted; both calls report success as 0.
      return register_script_command_name("stroke_playback", stroke_playback_command) == 0 &&
             register_script_opcode(kStrokePlaybackOpcode, stroke_playback_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The bare keyword is the command that turns stroke playback on.
      if (script_at_end_of_line(cursor)) return stroke_playback_on_command(mode, session, nullptr, argument);
      StrokePlaybackRecord r;
      // A lower limit above the upper one: no range.
      if (!script_parse_fixed_arg(cursor, "x", &r.x, 1.0, 0.0)) return false;
      if (!script_parse_fixed_arg(cursor, "y", &r.y, 1.0, 0.0)) return false;
      r.centered = script_match_keyword(cursor, "centered") ? 1 : 0;
      // Trailing text is refused before anything is written, so a bad line leaves no partial
      // record.
      if (!script_expect_end_of_line(cursor)) return false;
      write_record(session, r);
      return true;
    }
    case kScriptPrint: {
      StrokePlaybackRecord r;
      if (!read_record(session, &r)) return false;
      char line[96];
      // Dividing by 65536 turns 16.16 into pixels: a stored 7897088 prints as 120.50000.
      std::snprintf(line, sizeof line, r.centered ? "stroke_playback x %10.5f y %10.5f centered\n"
                                                  : "stroke_playback x %10.5f y %10.5f\n",
                    r.x / 65536.0, r.y / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      StrokePlaybackRecord r;
      if (!read_record(session, &r)) return false;
      const auto* state = static_cast<const PlaybackState*>(argument);
      if (state && state->mapping_active) {
        const int32_t in[2] = {r.x, r.y};
        int32_t out[2];
        map_recorded_fixed_point(state, in, out);
        r.x = out[0];
        r.y = out[1];
      }
      // Recorded after the mapping, so a session recording during playback gets the point actually
      // painted.
      record_stroke_playback(r.x, r.y, r.centered != 0);
      set_pen_type();
      play_back_stroke(r.x, r.y, r.centered != 0, 1, 1, 0);
      return true;
    }
    case kScriptDescribe: {
      // Each session_tell comes before the read of its value, so the description carries the
      // offset where that value starts.
      describe_script_int_param(kStrokePlaybackXLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      int32_t x = 0;
      if (session_get_bytes(session, &x, 4, kScriptLongs) != 0) return false;
      describe_script_int_param(kStrokePlaybackYLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      int32_t y = 0;
      if (session_get_bytes(session, &y, 4, kScriptLongs) != 0) return false;
      describe_script_flag_param(kStrokePlaybackCenteredLabel, static_cast<int32_t>(session_tell(session)));
      int16_t centered = 0;
      return session_get_bytes(session, &centered, 2, kScriptWords) == 0;
    }
    default:
      return false;
  }
}
