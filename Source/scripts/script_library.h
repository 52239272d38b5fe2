// The script library, in one of two forms: a resource file whose 'RECS'/'RECC' chunk runs are
// the stored scripts (each named by its first chunk), with its 'SESP' thumbnails; or a script
// library data file ('J4SD', ".ssd") whose directory rows are the stored scripts. A stored
// script is known by its first chunk's id in the first form and by its directory row in the
// second. The look library's file holds looks the way of the first form under 'BLKS'/'BLKC', its
// previews as 'PIKT' and 'PICT' of the look's name; a look is stored or played while the look
// library's file stands in for the script library's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_basics.h"

struct ScriptLibrary;
struct ScriptSession;

constexpr uint32_t kScriptFirstChunkType = fourcc("RECS");
constexpr uint32_t kScriptChunkType = fourcc("RECC");
constexpr uint32_t kLookFirstChunkType = fourcc("BLKS");
constexpr uint32_t kLookChunkType = fourcc("BLKC");
constexpr uint32_t kScriptThumbnailType = fourcc("SESP");


// Storage kind of the open library: 0 resource chunks, 1 a script library data file; the look
// operations set it to 0 while they play or store a look.
extern int16_t script_storage_kind;
int16_t script_library_res_file();
void set_script_library_res_file(int16_t ref);
const std::string& script_library_name();
// Where the open library's file lies; 0 while none is open.
int16_t script_library_volume();
uint32_t script_library_folder();
// The open library data file (form 1), or null: the contents manager's script library item.
ScriptLibrary* current_script_item();
void set_current_script_item(ScriptLibrary* item);
// Data files that were the library and are still read or written by a session; each is freed
// once its last session lets go of it, and at quit whatever its sessions.
std::vector<ScriptLibrary*>& pending_library_items();
// Writes the item's directory, closes its file and frees it, off the pending list.
void free_library_item(ScriptLibrary* item);
// Frees a pending item that its last session let go of.
void release_script_library_item(ScriptLibrary* item);
// What identifies the session's stored script: its first chunk's id or its directory row.
int16_t stored_script_id(const ScriptSession* session);
// Whether the stored script of this id in the current library is the recording made since
// start-up, which may not have been written out in full yet.
bool stored_script_is_startup_recording(int16_t id);
// The library file's path, or empty while none is open.
const std::string& script_library_path();

// Opens (creating when missing) the library file at path and makes it the script library; the
// previous one is closed. A path whose extension names a script library data file opens in the
// second form, any other as a resource file. False when it cannot be opened.
bool load_script_library(const std::string& path);
bool load_script_library(const std::string& path, bool as_data_file);
// The program's default library file in the user's folder, opened at start-up.
std::string default_script_library_path();
// Closes the library. A resource file that a recording begun in it still stores chunks into
// stays open for it until the recording is stored and let go of.
void close_script_library();
// Closes a resource file kept open for the recordings begun in it, once none writes into it and
// it is not the library again.
void let_go_of_script_library_file(int16_t ref);
// Writes the library file out (after a script was stored or deleted).
void flush_script_library();

struct StoredScript {
  int16_t id = 0;
  std::string name;
};
// The stored scripts in the order of their first chunks in the file, or of the directory rows.
std::vector<StoredScript> stored_scripts();
// The stored script of that name, or -1: its directory row in a library data file, its first
// chunk's id in a resource file.
int16_t find_script_resource_by_name(const std::string& name);
// The directory row of the script of that name in the library data file, or -1.
int16_t find_script_entry_by_name(const ScriptLibrary* item, const std::string& name);
// True while a recording still writes the stored script: a library data file marks its row, and
// in a resource file it is the script whose chunks an open recording session is storing there.
bool stored_script_being_recorded(int16_t id);
// Deletes the stored script with its thumbnail; a script still being recorded stays.
// delete_stored_look removes the named look with its chunks and previews from the look library
// standing in as the script library; true when there was one.
bool delete_stored_look(const std::string& name);
void delete_stored_script(int16_t id);
// Bytes the stored script takes (all its chunks).
int32_t stored_script_size(int16_t id);
