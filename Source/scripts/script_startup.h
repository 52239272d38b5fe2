// The script machinery's part of start-up and quit.
#pragma once

#include <cstdint>

// The scanner's tables and the command registries (start-up chain step 9).
bool init_script_tables();
// Opens the script library and starts the background session, at the end of start-up.
void start_script_sessions();
// At quit: finishes the user's recording and the background session, stops every playback,
// closes the library and frees every session.
void end_script_sessions();

// The Record Script command: starts the user's recording, or, while one runs, finishes it (the
// user names the script). The Playback Script command plays the stored script of that id.
bool script_recording_active();
bool toggle_script_recording();
void set_script_recording_session(struct ScriptSession* session);
struct ScriptSession* script_recording_session();

// Stops every playback, enters the modal menu state and starts the stored script; the menus
// leave that state again when it cannot start or when it ends.
bool play_stored_script(int16_t id);
