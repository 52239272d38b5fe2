// The script library: the resource file whose 'RECS'/'RECC' chunk runs are the stored scripts
// (each named by its first chunk), with its 'SESP' thumbnails, and the look library's file that
// holds looks the same way under 'BLKS'/'BLKC'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_basics.h"

constexpr uint32_t kScriptFirstChunkType = fourcc("RECS");
constexpr uint32_t kScriptChunkType = fourcc("RECC");
constexpr uint32_t kLookFirstChunkType = fourcc("BLKS");
constexpr uint32_t kLookChunkType = fourcc("BLKC");
constexpr uint32_t kScriptThumbnailType = fourcc("SESP");

// Storage kind of the open library (0, resource chunks, is the form this build opens); the look
// operations set it while they play or store a look.
extern int16_t session_storage_kind;
int16_t script_storage_kind();
int16_t script_library_res_file();
void set_script_library_res_file(int16_t ref);
int16_t look_library_res_file();
void set_look_library_res_file(int16_t ref);
const std::string& script_library_name();
// The library file's path, or empty while none is open.
const std::string& script_library_path();

// Opens (creating when missing) the library file at path and makes it the script library; the
// previous one is closed. False when it cannot be opened.
bool load_script_library(const std::string& path);
// The program's default library file in the user's folder, opened at start-up.
std::string default_script_library_path();
void close_script_library();
// Writes the library file out (after a script was stored or deleted).
void flush_script_library();

struct StoredScript {
  int16_t id = 0;
  std::string name;
};
// The stored scripts in the order of their first chunks in the file.
std::vector<StoredScript> stored_scripts();
// The first chunk id of the script of that name, or -1.
int16_t find_script_resource_by_name(const std::string& name);
// Deletes the chunk run and thumbnail of the script whose first chunk is id.
void delete_stored_script(int16_t id);
// Bytes the stored script takes (all its chunks).
int32_t stored_script_size(int16_t id);
