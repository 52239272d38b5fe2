#include "scripts/stored_sessions.h"

#include <fstream>
#include <sstream>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "brushes/sessions/variant_commands.h"
#include "prefs/name_dialog.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_writer_internal.h"
#include "tbx_resource.h"

namespace {

// The first chunk id of the look of that name, or -1.
int16_t stored_look_id(const unsigned char* name) {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(script_library_res_file());
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  int16_t id = -1;
  if (TbxHandle first = tbx_find_named_resource_in_current_file(kLookFirstChunkType, name)) {
    tbx_read_resource_info(first, &id, nullptr, nullptr);
    tbx_release_resource_memory(first);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  tbx_select_resource_file(saved);
  return id;
}

// The look's name from the user (at most 31 characters); false on Cancel.
bool ask_look_name(unsigned char* name) {
  for (;;) {
    if (!ask_preset_name(kLookNameDialog, name)) return false;
    if (name[0] <= kLookNameLimit) return true;
    error_alert(kLookNameTooLongAlert);
  }
}

// Asks for a name that is free, or whose look the user agrees to replace (it goes then); the
// session's own first chunk never counts as taken. False on Cancel.
bool ask_free_look_name(unsigned char* name, int16_t own_id, bool ask_first) {
  for (bool ask = ask_first;; ask = true) {
    if (ask && !ask_look_name(name)) return false;
    const int16_t existing = stored_look_id(name);
    if (existing < 0 || existing == own_id) return true;
    if (show_alert_style2(kReplaceLookAlert) != 1) continue;
    delete_stored_look(pstr_bytes(name));
    return true;
  }
}

// Names the closed session's first chunk and writes the look library out.
void name_look(ScriptSession* s, const unsigned char* name) {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(s->resource_file);
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  if (TbxHandle first = tbx_find_resource_in_current_file(s->first_chunk_type, s->first_chunk_id)) {
    tbx_set_resource_info(first, s->first_chunk_id, name);
    tbx_mark_resource_changed(first);
    tbx_save_resource(first);
    tbx_release_resource_memory(first);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  tbx_flush_resource_file(s->resource_file);
  tbx_select_resource_file(saved);
}

// A new look session in the look library, open for writing and recording nothing else.
ScriptSession* new_look_session() {
  ScriptSession* s = create_session(kSessionInChunks, kLookStream);
  if (s) detach_recording_session(s);
  return s;
}

ScriptSession* open_look(int16_t id) {
  ScriptSession* s = open_session(kSessionInChunks, id, kLookStream, nullptr);
  if (s) detach_recording_session(s);
  return s;
}

}  // namespace

bool save_current_look(unsigned char* name, int16_t* id) {
  ScriptSession* s = new_look_session();
  if (!s) return false;
  session_put_opcode(s, kLookMarkerOpcode);
  const ScriptRecordHeader version{kScriptVersionOpcode, 0, 10};
  const int16_t major = script_version_major();
  session_put_bytes(s, &version, sizeof version, kScriptHeader);
  session_put_bytes(s, &major, sizeof major, kScriptWords);
  session_put_tool_state(s);
  close_session(s);
  const bool named = ask_free_look_name(name, s->first_chunk_id, true);
  if (named) {
    name_look(s, name);
    if (id) *id = s->first_chunk_id;
  } else {
    discard_session_storage(s);
  }
  free_session(s);
  return named;
}

bool compile_look_text(unsigned char* name, const char* path, bool quiet) {
  if (!quiet && !ask_look_name(name)) return false;
  ScriptSession* s = new_look_session();
  if (!s) return false;
  const bool compiled = compile_script_text(s, path ? path : "");
  close_session(s);
  bool stored = compiled;
  if (compiled && quiet) {
    const int16_t existing = stored_look_id(name);
    if (existing >= 0 && existing != s->first_chunk_id) delete_stored_look(pstr_bytes(name));
  } else if (compiled) {
    // A taken name is asked again; the text stays compiled.
    stored = ask_free_look_name(name, s->first_chunk_id, false);
  }
  if (stored)
    name_look(s, name);
  else
    discard_session_storage(s);
  free_session(s);
  return stored;
}

int16_t play_stored_session(int16_t id, int16_t) {
  ScriptSession* s = open_look(id);
  if (!s) return 0;
  PlaybackState state;
  const bool played = play_session(s, &state);
  release_session_storage(s);
  free_session(s);
  return played ? 1 : 0;
}

bool export_session_as_text(int16_t id, int16_t, FILE* file, int16_t) {
  if (!file) return false;
  ScriptSession* s = open_look(id);
  if (!s) return false;
  std::string text;
  const bool printed = print_session(s, &text);
  release_session_storage(s);
  free_session(s);
  std::fwrite(text.data(), 1, text.size(), file);
  return printed;
}
