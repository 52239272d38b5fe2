// Starting recordings: the user's recording of the Record Script command and the background
// session that records everything from start-up to quit.
#pragma once

#include <string>

#include "scripts/session_script.h"

constexpr int16_t kReferenceRectangleOpcode = 54;
constexpr int16_t kScriptVersionOpcode = 263;

// A new recording session with its header records (version, artist name, start time and the
// reference rectangle of a plain rectangle selection); null when it cannot be created.
ScriptSession* begin_script_recording(bool record_tool_state);
// Starts the background session (error message 11 when it cannot be had).
void begin_background_recording();
// Deletes the background sessions of the library data file older than the days to keep (the
// preference; at least one); named scripts stay.
void purge_old_background_sessions();
// The session recording everything from start-up to quit, into the library; null before
// start-up has begun it or when it could not be had.
ScriptSession* startup_recording_session();
// Finishes the background session: it is stored without a question.
void end_background_recording();

void session_put_artist_name(ScriptSession* session);
// The tool state a recording starts with: the brush variant, the current tool and the layer
// painting switches; record_tool_state writes it to every recording session.
void session_put_tool_state(ScriptSession* session);
void record_tool_state();
// The program's random seed and the brush controls' one ("start_random"); the sequences drawn
// from the program seed are restarted from it, as a replay of the record restarts them.
void session_put_random_seeds(ScriptSession* session);
void set_artist_name(const std::string& name);
