// Look sessions: a look is a session of looks ('BLKS' first chunk named like the look, 'BLKC'
// continuation chunks at the following ids) in the look library's resource file, made while the
// look library stands in for the script library (the look commands set that up around these
// calls). Saving one stores the current tool state; importing one compiles a script text.
#pragma once

#include <cstdint>
#include <cstdio>

#include "scripts/script_library.h"
#include "scripts/session_script.h"

constexpr int16_t kLookNameDialog = 94;
constexpr int16_t kLookNameLimit = 31;
constexpr int16_t kLookNameTooLongAlert = 335;
constexpr int16_t kReplaceLookAlert = 95;
// The first record of a saved look, and the version record after it.
constexpr int16_t kLookMarkerOpcode = 132;

// Asks for the look's name (at most 31 characters; before replacing a look of that name, whose
// chunks and previews then go) and stores the current tool state as the look's session; id gets
// its first chunk's id. False when the user cancels or nothing could be stored.
bool save_current_look(unsigned char* name, int16_t* id);
// Compiles the script text file into a new look under the name (asked for first unless quiet; a
// quiet import replaces a look of that name). False, with nothing stored, when it fails.
bool compile_look_text(unsigned char* name, const char* path, bool quiet);
// Plays the stored look back; its result (0 when it could not be found or stopped).
int16_t play_stored_session(int16_t id, int16_t mode);
// Every record of the stored look as a line of text into the open file.
bool export_session_as_text(int16_t id, int16_t mode, FILE* file, int16_t flag);
