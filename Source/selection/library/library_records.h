// The session commands that carry the selection library's side of a script: which library is in
// use ("path_library_change") and the data of one library path ("path_body"), which playback adds
// to the library before a place_path record places it.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kPathBodyOpcode = 236;
constexpr int16_t kPathLibraryChangeOpcode = 238;
// The largest path a path_body line may announce.
constexpr int32_t kLargestPathBody = 1000000;

bool path_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool path_library_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// A path_body record of the open library's path of that name, to every recording session; false
// (after alert 11) when its data cannot be loaded whole.
bool record_path_body(const unsigned char* path_name);
// A path_library_change record naming the library, to every recording session or to one.
void record_path_library_change(const unsigned char* library_name);
void write_path_library_change(ScriptSession* session, const unsigned char* library_name);
