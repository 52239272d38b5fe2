// Sessions stored in a resource file: a first chunk of type 'BLKS' named like the session and
// continuation chunks of type 'BLKC' of the same name, in id order. The look library keeps its
// looks so; the script library's file is where these routines store and find them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "scripts/script_library.h"
#include "scripts/session_script.h"

constexpr uint32_t kStoredSessionType = 0x424C4B53;   // 'BLKS'
constexpr uint32_t kStoredSessionMore = 0x424C4B43;   // 'BLKC'
constexpr int32_t kStoredSessionChunkBytes = 32000;
constexpr int16_t kLookNameDialog = 94;
constexpr int16_t kLookNameLimit = 31;
constexpr int16_t kLookNameTooLongAlert = 335;
constexpr int16_t kReplaceLookAlert = 95;


// Stores the session under the name (replacing a stored session of that name); the first
// chunk's id, 0 when nothing could be stored.
int16_t store_session(const ScriptSession& session, const unsigned char* name);
bool load_stored_session(int16_t id, ScriptSession* out);
// Removes the chunks of the named session; true when there were any.
bool remove_stored_session(const unsigned char* name);
// Plays the stored session back; its result (0 when it could not be found or stopped).
int16_t play_stored_session(int16_t id, int16_t mode);
// Every record of the stored session as a line of text into the open file.
bool export_session_as_text(int16_t id, int16_t mode, FILE* file, int16_t flag);
// Asks for the look's name (at most 31 characters), asks before replacing a look of that name
// (then its chunks and previews go), and records the current brush state as the look's session.
bool record_look_session(unsigned char* name, int16_t* id);
// Compiles a script text file into a stored session under the name (asked for unless replace).
bool compile_script_into_look_library(unsigned char* name, const char* path, bool replace);
// The current brush's state records into every session being recorded.
void record_brush_state();
