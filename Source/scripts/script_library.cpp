#include "scripts/script_library.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/files/folder_refs.h"
#include "app/files/resource_file_scopes.h"
#include "brushes/looks/look_library.h"
#include "content/contents_manager.h"
#include "scripts/recording.h"
#include "scripts/script_library_file.h"
#include "scripts/session_script.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

struct LibraryState {
  int16_t res_file = kTbxNoResourceFile;
  std::string path;
  std::string name;
  int16_t volume = 0;
  uint32_t folder = 0;
};

LibraryState& library() {
  static LibraryState state;
  return state;
}

// The open library data file (form 1) is the contents manager's script library item.
ScriptDataFile& library_item() { return ContentsManager::Instance()->ScriptLibraryFile(); }

constexpr uint32_t kLibraryFileType = fourcc("RECL");
constexpr uint32_t kLibraryFileCreator = fourcc("VOV1");
constexpr int8_t kReadWrite = 3;
constexpr int8_t kReadOnly = 1;
// A data file shorter than this holds no directory: it is made an empty library first.
constexpr int64_t kSmallestLibraryFile = 1000;
constexpr int16_t kLibraryOpenFailed = 174;

// The row of a stored script, or null for an id that is none (form 1 only).
const ScriptLibraryEntry* stored_row(int16_t id) {
  ScriptLibrary* l = current_script_item();
  if (!l || id < 0 || id >= l->header.entry_count) return nullptr;
  const ScriptLibraryEntry& e = l->entries[static_cast<size_t>(id)];
  return e.created != 0 ? &e : nullptr;
}

// Gives up the library's hold on its data file; the file closes once no session uses it.
void let_go_of_item(ScriptLibrary* item) {
  if (!item) return;
  if (item->use_count > 0) --item->use_count;
  if (item->use_count == 0)
    close_script_library(item);
  else
    pending_library_items().push_back(item);
}

// Resource files that were the library and that a session begun in them still uses (a recording
// stores its chunks into it, a script being played reads its next chunks from it): another library
// opened meanwhile does not close them under the session, and so cannot be given their number.
std::vector<int16_t>& kept_library_files() {
  static std::vector<int16_t> files;
  return files;
}

// Sessions leave the list when they are closed or freed: a chunked one still in it writes or
// reads its file.
bool file_used_by_session(int16_t ref) {
  for (const ScriptSession* s : script_sessions())
    if (s->storage_kind == kSessionInChunks && s->resource_file == ref) return true;
  return false;
}

void forget_kept_file(int16_t ref) {
  auto& kept = kept_library_files();
  kept.erase(std::remove(kept.begin(), kept.end(), ref), kept.end());
}

void remove_resource(uint32_t type, int16_t id) {
  TbxHandle h = tbx_find_resource_in_current_file(type, id);
  if (!h) return;
  tbx_detach_resource(h);
  tbx_free_handle(h);
}

}  // namespace

int16_t script_storage_kind = 0;

int16_t script_library_res_file() { return library().res_file; }
void set_script_library_res_file(int16_t ref) { library().res_file = ref; }
const std::string& script_library_name() { return library().name; }
const std::string& script_library_path() { return library().path; }
int16_t script_library_volume() { return library().volume; }
uint32_t script_library_folder() { return library().folder; }
ScriptLibrary* current_script_item() { return library_item().GetCurrentLibrary(); }
void set_current_script_item(ScriptLibrary* item) { library_item().SetCurrentLibrary(item); }

std::vector<ScriptLibrary*>& pending_library_items() {
  static std::vector<ScriptLibrary*> items;
  return items;
}

void free_library_item(ScriptLibrary* item) {
  if (!item) return;
  auto& pending = pending_library_items();
  pending.erase(std::remove(pending.begin(), pending.end(), item), pending.end());
  close_script_library(item);
}

int16_t stored_script_id(const ScriptSession* session) {
  if (!session) return -1;
  return session->storage_kind == kSessionInLibrary ? session->item_index : session->first_chunk_id;
}

namespace {

// Whether the session stores the script of this id in the current library. A session stays in
// the library it began in, while another library opened since numbers its own scripts afresh;
// and before its first chunk is stored it has no number of its own.
bool session_stores_current_script(const ScriptSession* session, int16_t id) {
  if (id < 0 || !session || session->storage_kind != script_storage_kind || stored_script_id(session) != id)
    return false;
  if (session->storage_kind == kSessionInLibrary) return session->library == current_script_item();
  return session->resource_file == script_library_res_file() && !(session->flags & kSessionFirstChunkPending);
}

}  // namespace

bool stored_script_is_startup_recording(int16_t id) {
  return session_stores_current_script(startup_recording_session(), id);
}

void release_script_library_item(ScriptLibrary* item) {
  // An item off the pending list may be freed already: only a pending one is looked into.
  auto& pending = pending_library_items();
  if (std::find(pending.begin(), pending.end(), item) == pending.end() || item->use_count > 0) return;
  free_library_item(item);
}

std::string default_script_library_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path folder;
  if (config && *config == '/') {
    folder = config;
  } else if (home && *home == '/') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (folder / "Brisal" / "Scripts").string();
}

bool load_script_library(const std::string& path) {
  uint32_t type = 0;
  file_type_from_extension(TQZStringUTF8(std::filesystem::path(path).filename().string()), &type);
  return load_script_library(path, type == kScriptLibraryFileType);
}

bool load_script_library(const std::string& path, bool as_data_file) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  FileLocation location;
  const TbxResult located = tbx_path_to_file_location(path.c_str(), &location, nullptr);
  if (located != 0 && located != kTbxFileNotFoundErr) return false;
  if (as_data_file) {
    // A missing file, or one too short to hold a directory, is made an empty library. A longer
    // file that does not open as a library (a damaged one, or another file under the library's
    // name) is left as it is: writing an empty library over it would lose what the user may
    // still recover from it.
    const auto size = std::filesystem::file_size(path, error);
    if (error || static_cast<int64_t>(size) < kSmallestLibraryFile)
      create_script_library_file(location.name, location.volume, location.parentId);
    ScriptLibrary* item = open_script_library(location.name, location.volume, location.parentId, kTbxPermSharedReadWrite);
    if (!item) {
      error_alert(kLibraryOpenFailed);
      return false;
    }
    ++item->use_count;
    ScriptLibrary* previous = current_script_item();
    set_current_script_item(nullptr);
    if (previous == item) --item->use_count;
    close_script_library();
    let_go_of_item(previous == item ? nullptr : previous);
    LibraryState& l = library();
    set_current_script_item(item);
    l.path = path;
    l.name = std::filesystem::path(path).filename().string();
    l.volume = location.volume;
    l.folder = location.parentId;
    script_storage_kind = kSessionInLibrary;
    return true;
  }
  const int16_t saved = tbx_selected_resource_file();
  if (!std::filesystem::exists(path, error))
    tbx_create_resource_file(location.volume, location.parentId, location.name, kLibraryFileCreator, kLibraryFileType, -1);
  int16_t ref = tbx_open_resource_file(location.volume, location.parentId, location.name, kReadWrite);
  tbx_select_resource_file(saved);
  // A library on a locked file or disk still plays its scripts.
  if (ref == kTbxNoResourceFile) {
    ref = tbx_open_resource_file(location.volume, location.parentId, location.name, kReadOnly);
    tbx_select_resource_file(saved);
  }
  if (ref == kTbxNoResourceFile) {
    error_alert(kLibraryOpenFailed);
    return false;
  }
  // The library already open, asked for again, comes back under its own file number: closing
  // the old library then would close the new one.
  if (ref != library().res_file) close_script_library();
  forget_kept_file(ref);
  LibraryState& l = library();
  script_storage_kind = kSessionInChunks;
  l.res_file = ref;
  l.path = path;
  l.name = std::filesystem::path(path).filename().string();
  l.volume = location.volume;
  l.folder = location.parentId;
  return true;
}

void close_script_library() {
  LibraryState& l = library();
  if (l.res_file != kTbxNoResourceFile) {
    if (file_used_by_session(l.res_file))
      kept_library_files().push_back(l.res_file);
    else
      tbx_close_resource_file(l.res_file);
  }
  ScriptLibrary* item = current_script_item();
  set_current_script_item(nullptr);
  let_go_of_item(item);
  if (script_storage_kind == kSessionInLibrary) script_storage_kind = kSessionInChunks;
  l.res_file = kTbxNoResourceFile;
  l.path.clear();
  l.name.clear();
  l.volume = 0;
  l.folder = 0;
}

void let_go_of_script_library_file(int16_t ref) {
  auto& kept = kept_library_files();
  if (ref == library().res_file || std::find(kept.begin(), kept.end(), ref) == kept.end() || file_used_by_session(ref))
    return;
  forget_kept_file(ref);
  tbx_close_resource_file(ref);
}

void flush_script_library() {
  if (library().res_file != kTbxNoResourceFile) tbx_flush_resource_file(library().res_file);
  write_script_library_directory(current_script_item());
}

std::vector<StoredScript> stored_scripts() {
  std::vector<StoredScript> scripts;
  if (ScriptLibrary* item = current_script_item()) {
    for (int16_t row = 0; row < item->header.entry_count; ++row) {
      if (!stored_row(row)) continue;
      StoredScript s;
      s.id = row;
      script_library_item_name(item, row, &s.name);
      scripts.push_back(s);
    }
    return scripts;
  }
  if (library().res_file == kTbxNoResourceFile) return scripts;
  CurrentResourceFile file(library().res_file);
  ResourceLoadingOff info;
  const int16_t count = tbx_count_current_file_resources(kScriptFirstChunkType);
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle h = tbx_find_resource_by_index_in_current_file(kScriptFirstChunkType, i);
    if (!h) continue;
    StoredScript s;
    unsigned char name[256] = {};
    tbx_read_resource_info(h, &s.id, nullptr, name);
    s.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    tbx_release_resource_memory(h);
    scripts.push_back(s);
  }
  return scripts;
}

int16_t find_script_entry_by_name(const ScriptLibrary* item, const std::string& name) {
  return script_library_find_entry(item, name);
}

int16_t find_script_resource_by_name(const std::string& name) {
  if (ScriptLibrary* item = current_script_item()) return find_script_entry_by_name(item, name);
  if (library().res_file == kTbxNoResourceFile || name.size() > 255) return -1;
  CurrentResourceFile file(library().res_file);
  ResourceLoadingOff info;
  unsigned char pname[256] = {};
  tbx_cstr_to_pstr(name.c_str(), pname);
  TbxHandle h = tbx_find_named_resource_in_current_file(kScriptFirstChunkType, pname);
  if (!h) return -1;
  int16_t id = -1;
  tbx_read_resource_info(h, &id, nullptr, nullptr);
  tbx_release_resource_memory(h);
  return id;
}

bool stored_script_being_recorded(int16_t id) {
  if (id < 0) return false;
  if (current_script_item()) {
    const ScriptLibraryEntry* e = stored_row(id);
    return e && (e->item_flags & kItemBeingRecorded);
  }
  for (const ScriptSession* s : script_sessions())
    if ((s->flags & (kSessionOpen | kSessionRecording)) == (kSessionOpen | kSessionRecording) &&
        session_stores_current_script(s, id))
      return true;
  return false;
}

void delete_stored_script(int16_t id) {
  if (stored_script_being_recorded(id)) return;
  if (stored_row(id)) {
    delete_script_library_entry(current_script_item(), id);
    write_script_library_directory(current_script_item());
    return;
  }
  if (library().res_file == kTbxNoResourceFile) return;
  CurrentResourceFile file(library().res_file);
  ResourceLoadingOff info;
  remove_resource(kScriptFirstChunkType, id);
  remove_resource(kScriptThumbnailType, id);
  // The continuation chunks run from the next id up to the first one missing.
  for (int32_t next = id + 1; next <= INT16_MAX; ++next) {
    TbxHandle h = tbx_find_resource_in_current_file(kScriptChunkType, static_cast<int16_t>(next));
    if (!h) break;
    tbx_detach_resource(h);
    tbx_free_handle(h);
  }
}

bool delete_stored_look(const std::string& name) {
  if (library().res_file == kTbxNoResourceFile) return false;
  CurrentResourceFile file(library().res_file);
  ResourceLoadingOff info;
  unsigned char pname[256] = {};
  tbx_cstr_to_pstr(name.substr(0, 255).c_str(), pname);
  TbxHandle first = tbx_find_named_resource_in_current_file(kLookFirstChunkType, pname);
  if (!first) return false;
  int16_t id = 0;
  tbx_read_resource_info(first, &id, nullptr, nullptr);
  tbx_detach_resource(first);
  tbx_free_handle(first);
  for (int32_t next = id + 1; next <= INT16_MAX; ++next) {
    TbxHandle h = tbx_find_resource_in_current_file(kLookChunkType, static_cast<int16_t>(next));
    if (!h) break;
    tbx_detach_resource(h);
    tbx_free_handle(h);
  }
  for (uint32_t type : {kLookPiktType, kLookPictType})
    while (TbxHandle h = tbx_find_named_resource_in_current_file(type, pname)) {
      tbx_detach_resource(h);
      tbx_free_handle(h);
    }
  return true;
}

int32_t stored_script_size(int16_t id) {
  if (current_script_item()) {
    const ScriptLibraryEntry* e = stored_row(id);
    return e ? e->length : 0;
  }
  if (library().res_file == kTbxNoResourceFile) return 0;
  CurrentResourceFile file(library().res_file);
  ResourceLoadingOff info;
  int32_t size = 0;
  TbxHandle first = tbx_find_resource_in_current_file(kScriptFirstChunkType, id);
  if (!first) return 0;
  size += std::max<int32_t>(0, tbx_resource_data_size(first));
  tbx_release_resource_memory(first);
  for (int32_t next = id + 1; next <= INT16_MAX; ++next) {
    TbxHandle h = tbx_find_resource_in_current_file(kScriptChunkType, static_cast<int16_t>(next));
    if (!h) break;
    size += std::max<int32_t>(0, tbx_resource_data_size(h));
    tbx_release_resource_memory(h);
  }
  return size;
}
