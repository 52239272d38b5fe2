#include "scripts/recording.h"

#include "color/color_records.h"
#include "color/current_colours.h"
#include "app/values/random_numbers.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/controls/wind_direction.h"
#include "content/image_portfolio.h"
#include "content/library_change_scripts.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_selector.h"
#include "content/paper_settings.h"
#include "content/portfolio_place.h"
#include "content/pattern_controls.h"
#include "content/pattern_selector.h"
#include "content/weaves/weave_library.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_records.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_scripts.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "brushes/brush_controls.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "brushes/sessions/variant_commands.h"
#include "document/tree/canvas.h"
#include "document/layers/layer_commands.h"
#include "document/tree/document_globals.h"
#include "paint/clone_point_scripts.h"
#include "paint/paint_target.h"
#include "scripts/header_commands.h"
#include "scripts/library_item_recording.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_naming.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_writer_internal.h"
#include "selection/library/library_records.h"
#include "selection/library/selection_library.h"
#include "selection/selection_state.h"
#include "tbx_text.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_scripts.h"

uint8_t recording_suspended = 0;

namespace {

constexpr int64_t kSecondsADay = 86400;

ScriptSession*& background() {
  static ScriptSession* session = nullptr;
  return session;
}

std::string& artist() {
  static std::string name;
  return name;
}

bool recording(const ScriptSession* s) {
  return (s->flags & (kSessionOpen | kSessionRecording)) == (kSessionOpen | kSessionRecording);
}

// Version, artist name, start time and, with a plain rectangle selected, the reference rectangle.
void put_header_records(ScriptSession* s) {
  const ScriptRecordHeader version{kScriptVersionOpcode, 0, 10};
  const int16_t major = script_version_major();
  session_put_bytes(s, &version, sizeof version, kScriptHeader);
  session_put_bytes(s, &major, sizeof major, kScriptWords);
  session_put_artist_name(s);
  const ScriptRecordHeader start{kStartTimeOpcode, 0, 22};
  session_put_bytes(s, &start, sizeof start, kScriptHeader);
  put_script_date_time(s);
  uint8_t rectangle = 0;
  if (current_canvas && canvas_has_selection(current_canvas, &rectangle) && rectangle)
    record_reference_rectangle(s, current_canvas->selection_state.marquee);
}

}  // namespace

uint8_t suspend_recording() {
  const uint8_t previous = recording_suspended;
  recording_suspended = 1;
  return previous;
}

uint8_t set_recording_suspended(uint8_t flag) {
  recording_suspended = flag;
  return flag;
}

uint8_t recording_embeds_library_items = 0;

bool session_embeds_library_items() { return recording_embeds_library_items != 0; }

bool any_session_recording() {
  if (recording_suspended) return false;
  for (ScriptSession* s : script_sessions())
    if (recording(s)) return true;
  return false;
}

bool user_session_recording() {
  if (recording_suspended) return false;
  for (ScriptSession* s : script_sessions())
    if (recording(s) && !(s->flags & kSessionBackground)) return true;
  return false;
}

const ScriptSession* current_recording_session() {
  for (ScriptSession* s : script_sessions())
    if (recording(s)) return s;
  return nullptr;
}

void record_to_all_sessions(const void* data, int32_t count, int16_t conversion) {
  if (recording_suspended) return;
  // A copy: a session that stops or closes while it is written leaves the others on course.
  const std::vector<ScriptSession*> sessions = script_sessions();
  for (ScriptSession* s : sessions)
    if (recording(s)) session_put_bytes(s, data, count, conversion);
}

void put_or_record(ScriptSession* session, const void* data, int32_t count, int16_t conversion) {
  if (session) session_put_bytes(session, data, count, conversion);
  else record_to_all_sessions(data, count, conversion);
}

void record_opcode(int16_t opcode) { record_opcode_sub(opcode, 0); }

void record_opcode_sub(int16_t opcode, int16_t sub_code) {
  const ScriptRecordHeader h{opcode, sub_code, kRecordHeaderBytes};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}

void record_pstring(int16_t opcode, const std::string& text) {
  if (!any_session_recording()) return;
  for (ScriptSession* s : std::vector<ScriptSession*>(script_sessions()))
    if (recording(s)) session_put_pstring_record(s, opcode, text);
}

void record_pstring(int16_t opcode, const unsigned char* text) {
  if (!any_session_recording()) return;
  const std::vector<uint8_t> bytes = padded_pstring(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(kRecordHeaderBytes + bytes.size())};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

void record_text(int16_t opcode, const std::string& text) {
  if (!any_session_recording()) return;
  const std::vector<uint8_t> bytes = padded_text(text);
  const ScriptRecordHeader h{opcode, 0, static_cast<int32_t>(kRecordHeaderBytes + bytes.size())};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
}

void record_short_setting(int16_t control_index, int16_t value) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{6, control_index, 10};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&value, 2, kScriptWords);
}

void record_long_setting(int16_t control_index, int32_t value) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{5, control_index, 12};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&value, 4, kScriptLongs);
}

void record_reference_rectangle(ScriptSession* session, const ShortRect& rect) {
  const ScriptRecordHeader h{kReferenceRectangleOpcode, 0, 16};
  const int16_t sides[4] = {rect.top, rect.left, rect.bottom, rect.right};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, sides, sizeof sides, kScriptWords);
}

void session_put_artist_name(ScriptSession* session) {
  session_put_pstring_record(session, kArtistNameOpcode, artist());
}

void set_artist_name(const std::string& name) { artist() = name.substr(0, 255); }

void session_put_random_seeds(ScriptSession* session) {
  // The sequences start here as the record's replay starts them.
  set_script_program_random_seed(random_seed_value());
  const int32_t seeds[2] = {random_seed_value(), static_cast<int32_t>(dab_random_seed())};
  const ScriptRecordHeader h{kStartRandomOpcode, 0, 16};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, seeds, sizeof seeds, kScriptLongs);
}

// The colours the brush engine paints with: the current one, then the background one.
static void put_working_colours(ScriptSession* session) {
  record_color_to_session(session, true, brush_host_globals.painting_colour[0]);
  record_color_to_session(session, false, brush_host_globals.painting_colour[1]);
}

// Choosing a library's pattern or nozzle played back loads it at full size: a scale the artist
// had set before the recording began follows the choice, or the strokes and fills replay with a
// tile or hose pictures of another size.
static void put_library_item_scale(ScriptSession* session, int16_t setting, int32_t scale) {
  if (scale != 0x10000) session_put_long_setting(session, setting, scale);
}

void session_put_tool_state(ScriptSession* session) {
  // In the order a playback needs them: the brush, the paper and its settings, the libraries and
  // their current items, the grid, the tool and the options that depend on it, the layer painting
  // switches (picking up the underlying colour follows preserving transparency, which turns it
  // off when played), then the wind.
  record_current_variant_state(session);
  session_put_paper_settings(session);
  if (const unsigned char* portfolio = image_portfolio_state().library_name; portfolio[0])
    write_portfolio_change(session, portfolio);
  if (current_gradient_record() && current_gradient_name()[0])
    write_gradation_record(session, gradient_library_name(), current_gradient_name());
  const bool pattern = pattern_library_name()[0] && current_pattern_name()[0];
  if (pattern) {
    write_pattern_change_record(session, pattern_library_name(), current_pattern_name());
    put_library_item_scale(session, kPatternScaleSetting, pattern_scale());
  }
  if (const unsigned char* paths = selection_library_name(); paths[0]) write_path_library_change(session, paths);
  // A nozzle read from its own file is named by the file; otherwise by the library's choice.
  if (loaded_nozzle().from_file) write_load_nozzle(session);
  else if (nozzle_library_name()[0] && current_nozzle_name()[0]) {
    write_nozzle_change_record(session, nozzle_library_name(), current_nozzle_name());
    put_library_item_scale(session, kNozzleScaleSetting, nozzle_scale());
  }
  // The weave in use, by library and name.
  if (weaving_library_name()[0] && current_weave_state().name[0])
    record_weaving_selection_to_session(session, weaving_library_name(), current_weave_state().name);
  session_put_brush_grid_setting(session);
  if (const int16_t tool = current_tool_id(); tool > 0) write_new_tool_record(session, tool);
  // A tool with its own variant (the rubber stamp) paints with what that variant holds, which a
  // fresh run of the recording need not have: played after the tool, these go to its variant.
  if (BrushSubstitution& substitution = the_brush_substitution(); substitution.substitute) {
    const BrushVariantRecord& tool_variant = substitution.variant();
    session_put_clone_settings(session, tool_variant);
    session_put_tool_brush_settings(session, tool_variant);
  }
  write_gradation_options(session);
  if (pattern) write_pattern_options(session);
  // The pattern record takes the clone source over when played; a document the strokes clone
  // from is named again after it, with the points that give their offset.
  session_put_clone_state(session);
  session_put_short_setting(session, kPreserveTransparencySetting, layer_preserve_transparency);
  if (layer_pick_up_underlying) session_put_short_setting(session, kPickUpUnderlyingSetting, layer_pick_up_underlying);
  write_wind_direction_record(session);
}

void record_tool_state() {
  if (recording_suspended) return;
  for (ScriptSession* s : script_sessions())
    if (recording(s)) session_put_tool_state(s);
}

ScriptSession* begin_script_recording(bool record_tool_state) {
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  if (!s) return nullptr;
  s->flags |= kSessionRecording;
  put_header_records(s);
  if (record_tool_state) {
    session_put_random_seeds(s);
    // The nozzle record the state names restarts the hose when played: so does the recording.
    restart_nozzle_stepping();
    session_put_tool_state(s);
    put_working_colours(s);
  }
  return s;
}

void begin_background_recording() {
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  if (!s) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  uint32_t now = 0;
  tbx_get_date_time(&now);
  set_background_session_start(now);
  s->flags |= kSessionRecording | kSessionBackground;
  put_header_records(s);
  session_put_random_seeds(s);
  session_put_tool_state(s);
  put_working_colours(s);
  if (s->storage_kind == kSessionInLibrary) {
    // Its row is named and marked at once, so that the library shows it while it is recorded.
    set_script_library_entry_name(s->library, s->item_index,
                                  make_date_time_name(script_library_item_created(s->library, s->item_index)));
    set_script_library_entry_flags(s->library, s->item_index, kItemFromStartup);
  }
  background() = s;
}

void purge_old_background_sessions() {
  ScriptLibrary* l = current_script_item();
  if (!l) return;
  uint32_t now = 0;
  tbx_get_date_time(&now);
  const int64_t days = background_session_days();
  const int64_t limit = static_cast<int64_t>(now) - kSecondsADay * days;
  for (int16_t row = static_cast<int16_t>(l->header.entry_count - 1); row >= 0; --row) {
    const ScriptLibraryEntry& e = l->entries[static_cast<size_t>(row)];
    if (e.created != 0 && (e.item_flags & kItemFromStartup) && !(e.item_flags & kItemBeingRecorded) &&
        static_cast<int64_t>(e.created) < limit)
      delete_script_library_entry(l, row);
  }
  write_script_library_directory(l);
}

ScriptSession* startup_recording_session() { return background(); }

void end_background_recording() {
  ScriptSession* s = background();
  background() = nullptr;
  if (s) finish_session(s);
}
