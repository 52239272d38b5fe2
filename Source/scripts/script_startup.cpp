/*
 * Starts the script library and the background recording, runs the user's recording and the
 * playback of stored scripts in between, and unwinds it all at quit. The user's recording is one
 * session pointer behind user_recording(), null while none runs, and the toggle and quit paths
 * test it to learn whether there is something to finish.
 */
#include "scripts/script_startup.h"

#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "paint/stroke_records.h"
#include "scripts/script_controls.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"
#include "scripts/session_script.h"

namespace {

ScriptSession*& user_recording() {
  static ScriptSession* session = nullptr;
  return session;
}

}  // namespace

bool init_script_tables() { return init_script_scanner() && register_builtin_script_commands(); }

void start_script_sessions() {
  // A library is loaded only when no library file and no current item are there yet, and old
  // background sessions are purged only after that load succeeds.
  if (script_library_res_file() == -1 && !current_script_item() && load_script_library(default_script_library_path()))
    purge_old_background_sessions();
  if (script_library_res_file() != -1 || current_script_item()) begin_background_recording();
  // The selector shows the library's scripts from the start, before anything plays.
  refresh_script_selector();
}

bool script_recording_active() { return user_recording() != nullptr; }
ScriptSession* script_recording_session() { return user_recording(); }
void set_script_recording_session(ScriptSession* session) { user_recording() = session; }

bool toggle_script_recording() {
  if (ScriptSession* s = user_recording()) {
    // Cleared before finishing, so that whatever finish_session calls already finds no recording
    // active.
    user_recording() = nullptr;
    // The script just recorded becomes the one the play controls play.
    std::string stored_name;
    finish_session(s, &stored_name);
    refresh_script_selector_choosing(stored_name);
    set_bound_controls_bool(kScriptRecordingControl, false, true);
    return true;
  }
  // The start may yield null; the bound control and the result both follow the pointer, so neither
  // shows a recording that did not begin.
  user_recording() = begin_script_recording(record_initial_state != 0);
  set_bound_controls_bool(kScriptRecordingControl, user_recording() != nullptr, true);
  return user_recording() != nullptr;
}

void end_script_sessions() {
  // A stroke still open in the innermost playback is ended before its recording is stored.
  if (PlaybackNode* top = playback_stack()) finish_open_stroke(top);
  if (ScriptSession* s = user_recording()) {
    user_recording() = nullptr;
    finish_session(s);
  }
  stop_playback(true);
  reset_playback_controls();
  // Ended while the library is still open; closing the library and releasing the sessions come
  // after it.
  end_background_recording();
  close_script_library();
  release_all_sessions();
  while (!pending_library_items().empty()) free_library_item(pending_library_items().front());
  close_all_script_libraries();
}

bool play_stored_script(int16_t id) {
  stop_playback(true);
  disable_main_menus(true);
  if (start_playback(id, kOrdinaryPlayback)) {
    show_playback_started();
    return true;
  }
  // Only a failed start enables the menus here; after a successful one they are still disabled on
  // return.
  disable_main_menus(false);
  return false;
}
