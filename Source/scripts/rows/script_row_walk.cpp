/*
 * Walks a stored script record by record and reports its rows, with their depth, to a callback.
 * walk_session_parameters opens the script, reads each header, lets the describing functions and
 * the record's handler report from the shared walk state, then moves to the next record by the
 * header's length. Strokes form a nesting level of their own that lasts until their stroke_end.
 * The selection scan is one such walk, and the list, draw context and selection states shared by
 * the other row code are held here too.
 */
#include "scripts/rows/script_row_walk.h"

#include "app/dialogs/alerts.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/rows/script_list_draw_context.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/script_library.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kStrokeStartOpcode = 1;
constexpr int16_t kStrokeEndOpcode = 3;

// A depth beyond the table is still stored but not marked, and depth_shown then answers false, so
// rows nested too deeply are hidden instead of writing past the array.
void set_depth(ScriptRowWalk& walk, int16_t depth, bool shown) {
  walk.depth = depth;
  if (depth >= 0 && depth < kRowWalkDepths) walk.expanded[depth] = shown ? 1 : 0;
}

bool depth_shown(const ScriptRowWalk& walk) {
  return walk.depth >= 0 && walk.depth < kRowWalkDepths && walk.expanded[walk.depth];
}

// Where the stroke that starts at the record after `from` ends: the offset of its stroke_end
// record, or of the first header that cannot be read (ended set then).
int32_t stroke_end_offset(ScriptSession* s, int32_t from, bool* ended) {
  int32_t at = from;
  *ended = false;
  // Hops from header to header without describing anything, and leaves the stream moved, so the
  // caller has to seek afterwards.
  for (;;) {
    if (!session_seek_stream(s, at)) break;
    ScriptRecordHeader h;
    if (session_get_bytes(s, &h, kRecordHeaderBytes, kScriptHeader) != kSessionDelivered) break;
    if (h.opcode == kStrokeEndOpcode) return at;
    at += h.length;
  }
  *ended = true;
  return at;
}

}  // namespace

// One state for the whole program, created at first use, as are the three below.
ScriptRowWalk& script_row_walk() {
  static ScriptRowWalk walk;
  return walk;
}

ScriptListState& script_list_state() {
  static ScriptListState state;
  return state;
}

ScriptListDrawContext& script_list_draw_context() {
  static ScriptListDrawContext context;
  return context;
}

ScriptRowSelection& script_row_selection() {
  static ScriptRowSelection selection;
  return selection;
}

// Returns the number of rows, 0 when the script cannot be opened, or -1 when the walk was stopped.
// A missing handler or a failed description shows a message and ends the walk, but still returns
// the count so far.
int32_t walk_session_parameters(int16_t index, ScriptRowCallback callback, int16_t base_depth, bool writable) {
  ScriptRowWalk& walk = script_row_walk();
  walk.stop = 0;
  // A walk may start while another is running, so the outer session is kept and put back at the
  // end.
  ScriptSession* kept = walk.session;
  ScriptSession* s = open_session(script_storage_kind, index, kScriptStream, nullptr);
  if (!s) return 0;
  walk.session = s;
  if (writable) s->flags |= kSessionOpen;
  // The base level has to be marked as shown first, or no top-level command would be reported.
  set_depth(walk, base_depth, true);
  walk.row_count = 0;
  walk.row_callback = callback;
  const bool limited = stored_script_is_startup_recording(index);

  while (!walk.stop) {
    const int32_t m = session_stream_position(s);
    // A startup recording is read only up to recorded_limit, even if more bytes follow.
    if (limited && m >= walk.recorded_limit) break;
    ScriptRecordHeader h;
    const int16_t read = session_get_bytes(s, &h, kRecordHeaderBytes, kScriptHeader);
    if (read == kSessionBadHeader) {
      // A bad header counts as a stop and gives -1, whereas any other failed read is taken as the
      // end of the script.
      walk.stop = 1;
      break;
    }
    if (read != kSessionDelivered) break;
    const bool expanded = (static_cast<uint16_t>(h.sub_code) & row_expanded) != 0;
    const bool selected = (static_cast<uint16_t>(h.sub_code) & row_selected) != 0;
    ScriptCommandHandler handler = nullptr;
    if (h.opcode == kOpcodeLongSetting || h.opcode == kOpcodeShortSetting) {
      const bool long_record = h.opcode == kOpcodeLongSetting;
      const auto setting = static_cast<int16_t>(h.sub_code & 0xFF);
      handler = script_setting_handler(h);
      // A setting of the other width ends the walk without a message.
      ScriptRecordHeader other = h;
      other.opcode = long_record ? kOpcodeShortSetting : kOpcodeLongSetting;
      if (!handler && script_setting_handler(other)) break;
      if (!handler) {
        show_script_message(long_record ? kWalkNoLongSettingHandler : kWalkNoShortSettingHandler);
        break;
      }
      describe_script_setting(setting, m, long_record, expanded, selected);
    } else if (h.opcode == kStrokeStartOpcode) {
      bool unended = false;
      const int32_t end = stroke_end_offset(s, m + h.length, &unended);
      if (expanded) {
        // The search for the end moved the stream, so it returns to just behind this header and
        // the stroke's records are then walked one level deeper.
        session_seek_stream(s, m + kRecordHeaderBytes);
        describe_script_record(kStrokeStartOpcode, m, kRecordHeaderBytes, false, true, selected);
        set_depth(walk, static_cast<int16_t>(walk.depth + 1), true);
      } else {
        // A stroke left without its stroke_end runs to the end of the script.
        describe_script_record(kStrokeStartOpcode, m, (unended ? end : end + kRecordHeaderBytes) - m, false, false,
                               selected);
        // A closed stroke is one row and its records are skipped. With the start at 100 and the
        // stroke_end at 500, the row covers 400 bytes plus one header.
        session_seek_stream(s, unended ? end : end + kRecordHeaderBytes);
      }
      // Skips the common tail below, which would put the depth back and undo the new level.
      continue;
    } else {
      handler = script_opcode_handler(h.opcode);
      if (!handler) {
        show_script_message(kWalkNoOpcodeHandler);
        break;
      }
      if (depth_shown(walk))
        describe_script_record(h.opcode, m, h.length, (h.sub_code & 1) != 0, expanded, selected);
      // A stroke_end closes its stroke: its parameters and what follows stand one level up.
      if (h.opcode == kStrokeEndOpcode && walk.depth > base_depth) --walk.depth;
    }
    const int16_t outer = walk.depth;
    const bool outer_shown = depth_shown(walk);
    // Parameters stand one level below their record and are shown only if the record is open and
    // itself shown.
    set_depth(walk, static_cast<int16_t>(outer + 1), expanded && outer_shown);
    bool described = true;
    if (expanded && outer_shown) {
      // The session stands behind the header; handlers take the header with the display bits off.
      ScriptRecordHeader plain = without_row_bits(h);
      described = handler(kScriptDescribe, s, &plain, nullptr);
    }
    // The next record is found from the header's length, however much the handler read, and even
    // if none was called.
    session_seek_stream(s, m + h.length);
    walk.depth = outer;
    if (!described) {
      show_script_message(kWalkDescribeFailed);
      break;
    }
  }

  release_session_storage(s);
  free_session(s);
  walk.session = kept;
  walk.row_callback = nullptr;
  return walk.stop ? -1 : walk.row_count;
}

// Rows arrive in order, so the first hit is kept and the last is overwritten: rows 2, 5 and 6 give
// first 2, last 6, count 3. Records inside a closed stroke are not reported and so are not
// counted.
void note_selected_script_row(ScriptParamDescription* row, int16_t row_number) {
  if (!(row->flags & kRowFlagSelected)) return;
  ScriptRowSelection& found = script_row_selection();
  if (found.none_selected) {
    found.none_selected = 0;
    found.first_selected_row = row_number;
    found.first_selected_position = row->position;
  }
  ++found.selected_count;
  found.last_selected_row = row_number;
}

bool scan_script_selection() {
  // Reset before the check for a shown script, so that without one the result reads as nothing
  // selected.
  script_row_selection() = ScriptRowSelection{};
  const int16_t shown = script_list_state().shown_script;
  return shown >= 0 && walk_session_parameters(shown, note_selected_script_row, 1, false) >= 0;
}
