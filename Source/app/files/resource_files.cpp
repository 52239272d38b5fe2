/*
 * Finds the program's resource files on disk, and creates, opens, reads and fills them through the
 * resource layer. A name is looked up in the folder of the user's language, then in that of the
 * default language and, for most lookups, in the common resources folder. The language comes from
 * the registry and is cached in globals after the first successful read. Calls that work on the
 * selected file are wrapped in a scope that restores the earlier selection, and kNoResourceFile
 * marks a file that could not be opened.
 */
#include "app/files/resource_files.h"

#include <cstring>
#include <memory>

#include "app/files/file_references.h"
#include "app/text/string_lists.h"
#include "files/safe_file_write.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_stdfile.h"
#include "TbxGlobalsTable.h"
#include "user_constants.h"
#include "win32_registry.h"
#include "win32_user.h"

namespace {

constexpr int kLanguageBufferSize = 256;
constexpr int16_t kDialogH = 40;
constexpr int16_t kDialogV = 40;
constexpr int16_t kLibraryStrings = 1;
constexpr int16_t kNewLibraryNameItem = 6;
constexpr int16_t kNewLibraryPromptItem = 7;

char g_language[kLanguageBufferSize] = {};
bool g_language_read = false;
// Carries the press of the new-file button from the dialog procedure to
// choose_or_create_resource_file, which clears it before the dialog opens.
bool g_new_file_requested = false;

// While this is not empty it takes the place of the folder the program runs from, and so moves the
// whole resource search.
TQZStringUTF8 g_program_folder_override;

bool item_exists(const TQZStringUTF8& path, bool folders_too) {
  // The file object is given back through Dispose, not delete, when the function returns.
  std::unique_ptr<TQZFile, void (*)(TQZFile*)> file(TQZFile::Create(path), [](TQZFile* f) {
    if (f) f->Dispose();
  });
  return file && file->Exists() && (folders_too || !file->IsFolder());
}

// The resource folders in search order; `steps` of them are tried.
bool search_resource_folders(const TQZStringUTF8& name, TQZStringUTF8& out, int steps, bool folders_too = false) {
  // No separator is put between the program folder and kResourcesFolder, so a folder passed to
  // set_program_folder must allow the name to be appended directly.
  const std::string base = program_folder().Bytes() + kResourcesFolder + TQZFile::fgSeparator;
  const std::string candidates[3] = {base + ui_language_code() + TQZFile::fgSeparator,
                                     base + kDefaultLanguage + TQZFile::fgSeparator, base};
  // With 2 steps just the two language folders are tried; with 3 the common folder follows. When
  // nothing is found, out still holds the last path tried, so callers must go by the return value.
  for (int i = 0; i < steps; ++i) {
    out = TQZStringUTF8(candidates[i] + name.Bytes());
    if (item_exists(out, folders_too)) return true;
  }
  return false;
}

void pstring_from_utf8(const TQZStringUTF8& text, unsigned char* out) { text.ToPPtr(out); }

// The folder's volume and folder id; false when either cannot be had.
bool folder_location(const FileRef* folder, int16_t* volume, uint32_t* folder_id) {
  if (!folder) return false;
  return fsref_get_volume(folder, volume) == 0 && fsref_get_node_info(folder, folder_id, nullptr) == 0;
}

int16_t open_by_location(const FileLocation& file_location, int8_t permission) {
  // When the precheck returns non-zero the file is not opened here and result is the answer:
  // kNoResourceFile, unless the precheck has put another reference there.
  int16_t result = kNoResourceFile;
  if (tbx_resource_file_precheck(&file_location, &result) != 0) return result;
  return tbx_open_resource_file(file_location.volume, file_location.parentId, file_location.name, permission);
}

// Selects the file for the routine's work and the previous one again on every way out.
class SelectedFile {
 public:
  explicit SelectedFile(int16_t ref) : saved_(tbx_selected_resource_file()) { tbx_select_resource_file(ref); }
  ~SelectedFile() { tbx_select_resource_file(saved_); }

 private:
  int16_t saved_;
};

// Adds the handle's data to the selected file and writes it. On success the handle is freed and
// set to null; on failure it stays with the caller, who can tell by the pointer whether there is
// still something to free.
bool store_in_current_file(TbxHandle* handle, uint32_t type, int16_t* id, const unsigned char* name, bool replace) {
  // A negative id asks for a free one, which is written back through id for the caller. An id from
  // 0 up is used as given and may meet an existing resource.
  if (*id < 0) {
    *id = tbx_unused_resource_id_in_current_file(type);
  } else if (TbxHandle existing = tbx_find_resource_in_current_file(type, *id)) {
    // Refused before the file is changed, so the existing resource stays as it was.
    if (!replace) return false;
    tbx_detach_resource(existing);
    tbx_free_handle(existing);
  }
  tbx_add_resource_to_file(*handle, type, *id, name);
  if (tbx_last_resource_result() != 0) return false;
  // The data is written while the file still holds the resource. The handle is then taken back
  // from the file and freed, in that order, so the memory has one owner at each step.
  tbx_save_resource(*handle);
  tbx_take_over_resource(*handle);
  tbx_free_handle(*handle);
  *handle = nullptr;
  return true;
}

// The new-file button ends the open dialog as cancelled: the layer's dialog ends so when its
// procedure answers TRUE for a press.
INT_PTR new_file_dialog_proc(HWND, UINT message, WPARAM wparam, LPARAM) {
  // WM_COMMAND carries the notification code in the high word of wparam, and a click has code 0.
  // Comparing the whole value therefore accepts a click on the button and no other notification
  // from it.
  if (message != WM_COMMAND || wparam != static_cast<WPARAM>(kNewFileButton)) return FALSE;
  g_new_file_requested = true;
  return TRUE;
}

}  // namespace

// Worked out afresh on each call, so a change of the override takes effect at the next lookup.
TQZStringUTF8 program_folder() {
  if (!g_program_folder_override.Empty()) return g_program_folder_override;
  TQZStringUTF8 program;
  TQZFile::GetAppPath(program, false);
  return TQZFile::JustPathFromPathName(program);
}

void set_program_folder(const TQZStringUTF8& folder) { g_program_folder_override = folder; }

// Only a successful read is cached. While the key or the value is missing, each call asks the
// registry again and returns the default language.
std::string ui_language_code() {
  if (!g_language_read) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProgramRegistryKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      // Cleared first because a registry string may be stored without its terminator: a value
      // shorter than the buffer still ends at a zero byte.
      char buffer[kLanguageBufferSize] = {};
      DWORD size = sizeof buffer;
      DWORD type = 0;
      LONG status = RegQueryValueExA(key, kLanguageValue, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
      // A full buffer without a terminator is no language code.
      bool terminated = std::memchr(buffer, 0, sizeof buffer) != nullptr;
      if (status == ERROR_SUCCESS && terminated) {
        std::memcpy(g_language, buffer, sizeof buffer);
        g_language_read = true;
      }
      RegCloseKey(key);
    }
  }
  return g_language_read ? std::string(g_language) : std::string(kDefaultLanguage);
}

// The next ui_language_code call reads the registry again.
void forget_ui_language() {
  g_language_read = false;
  std::memset(g_language, 0, sizeof g_language);
}

// A key or value that is missing counts as off. So does a value larger than four bytes, for which
// the query returns an error instead of success.
bool registry_switch_on(const char* value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProgramRegistryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  LONG status = RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && value != 0;
}

bool locate_resource_file(const TQZStringUTF8& name, TQZStringUTF8& out) { return search_resource_folders(name, out, 3); }

// Accepts folders as well as files, unlike locate_resource_file.
bool locate_resource_item(const TQZStringUTF8& name, TQZStringUTF8& out) {
  return search_resource_folders(name, out, 3, true);
}

// Leaves out the common folder, so success means a file from one of the two language folders.
bool find_language_resource(const TQZStringUTF8& name, TQZStringUTF8& out) {
  return search_resource_folders(name, out, 2);
}

// out may be null when the caller just wants to know whether the file can be found; it is left
// alone on failure.
bool find_resource_file_location(const TQZStringUTF8& name, FileLocation* out) {
  TQZStringUTF8 path;
  if (!locate_resource_file(name, path)) return false;
  FileLocation file_location;
  if (file_spec_from_path(path.StrGet(), &file_location) != 0) return false;
  if (out) *out = file_location;
  return true;
}

bool find_resource_file_spec(const TQZStringUTF8& name, FileRef* out) {
  TQZStringUTF8 path;
  if (!locate_resource_item(name, path)) return false;
  const std::string bytes = path.Bytes();
  // A path that does not fit is refused, not cut, since a shortened path would name something
  // else. The bytes are copied without a terminator, which the cleared FileRef supplies.
  if (bytes.size() >= static_cast<size_t>(kTbxFileRefSize)) return false;
  if (out) {
    *out = FileRef{};
    bytes.copy(out->path, bytes.size());
  }
  return true;
}

TbxResult create_resource_file(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t file_type,
                               uint32_t creator, FileLocation* out) {
  FileLocation file_location;
  tbx_make_file_spec_in_folder(volume, folder_id, name, &file_location);
  tbx_create_resource_file(volume, folder_id, name, creator, file_type, -1);
  // Read directly after the creation, because the layer keeps just the result of its last resource
  // call. The location is handed out whether or not the creation succeeded.
  TbxResult result = tbx_last_resource_result();
  if (out) *out = file_location;
  return result;
}

bool replace_with_new_resource_file(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t file_type,
                                    uint32_t creator) {
  // The new file is made under a temporary name and takes the real name when the callback returns
  // true. If it cannot be created, a file already there under that name is kept.
  return make_located_file_safely(volume, folder_id, name, [&](const FileLocation& temporary) {
           // The layer makes a resource file only where no file is; the temporary name stays free.
           tbx_delete_file(temporary.volume, temporary.parentId, temporary.name);
           tbx_create_resource_file(temporary.volume, temporary.parentId, temporary.name, creator, file_type, -1);
           return tbx_last_resource_result() == kTbxNoErr;
         }) == SafeWriteResult::kWritten;
}

TbxResult create_resource_file_in_folder(const FileRef* folder, const TQZStringUTF8& name, uint32_t file_type,
                                         uint32_t creator) {
  FileLocation file_location;
  uint32_t folder_id = 0;  // the FileLocation's own field is unaligned
  folder_location(folder, &file_location.volume, &folder_id);
  file_location.parentId = folder_id;
  unsigned char pname[256];
  pstring_from_utf8(name, pname);
  tbx_create_resource_file(file_location.volume, file_location.parentId, pname, creator, file_type, -1);
  return tbx_last_resource_result();
}

int16_t open_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name, int8_t permission) {
  FileLocation file_location;
  TbxResult made = tbx_make_file_spec_in_folder(volume, folder_id, name, &file_location);
  // A file that is not found still passes, and open_by_location decides the outcome; other errors
  // end here.
  if (made != 0 && made != kFileNotFoundErr) return kNoResourceFile;
  return open_by_location(file_location, permission);
}

int16_t open_resource_file_spec(const FileLocation* file_location, int8_t permission) {
  if (!file_location) return kNoResourceFile;
  return open_by_location(*file_location, permission);
}

// A null path or one that cannot be turned into a location gives kNoResourceFile, the same answer
// as a failed open.
int16_t open_resource_file_path(const char* path, int8_t permission) {
  FileLocation file_location;
  if (!path || file_spec_from_path(path, &file_location) != 0) return kNoResourceFile;
  return open_by_location(file_location, permission);
}

int16_t open_resource_file_in_folder(const FileRef* folder, const TQZStringUTF8& name, int8_t permission) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (!folder_location(folder, &volume, &folder_id)) return kNoResourceFile;
  unsigned char pname[256];
  pstring_from_utf8(name, pname);
  return open_resource_file(volume, folder_id, pname, permission);
}

// Lets the user pick a resource file or, through the new-file button, name one to be created. The
// three out values are written only when it returns true. remembered may be null; otherwise it
// supplies the folder the dialog starts in and receives the one the user ended in.
bool choose_or_create_resource_file(const unsigned char* prompt, unsigned char* out_name, int16_t* out_volume,
                                    uint32_t* out_folder_id, uint32_t file_type1, uint32_t file_type2,
                                    uint32_t creator, FolderRef* remembered) {
  g_new_file_requested = false;
  TbxGlobalsTable* globals = tbx_program_globals();
  bool has_dialog_folder = globals && globals->dialogFolderVolume && globals->dialogFolderId;
  // A volume of 0 means no folder has been remembered yet, and the dialog then keeps its own.
  if (remembered && remembered->volume != 0 && has_dialog_folder) {
    *globals->dialogFolderVolume = remembered->volume;
    *globals->dialogFolderId = remembered->folderId;
  }
  const uint32_t types[2] = {file_type1, file_type2};
  // The count tells the dialog how many entries of types to use: two when file_type2 is set, one
  // for file_type1 alone, and none when both are 0.
  int16_t type_count = file_type2 ? 2 : (file_type1 ? 1 : 0);
  TbxFileReply reply;
  tbx_choose_file_with_hook(kDialogH, kDialogV, prompt, type_count, types, kNewFileDialogTemplate,
                            new_file_dialog_proc, &reply);
  if (reply.good) {
    if (remembered && has_dialog_folder) {
      remembered->volume = *globals->dialogFolderVolume;
      remembered->folderId = *globals->dialogFolderId;
    }
    // A press of the new-file button takes precedence over a file name in the reply.
    if (!g_new_file_requested) {
      tbx_get_open_file_location(reply.workingFolder, out_volume, out_folder_id);
      // The first byte is the length, so a name of 12 bytes takes 13 to copy.
      std::memcpy(out_name, reply.name, static_cast<size_t>(reply.name[0]) + 1);
      return true;
    }
  }
  // Without a chosen file or a press of the button the user has cancelled.
  if (!g_new_file_requested) return false;
  unsigned char save_prompt[256];
  unsigned char default_name[256];
  get_indexed_pstring(save_prompt, kLibraryStrings, kNewLibraryPromptItem);
  get_indexed_pstring(default_name, kLibraryStrings, kNewLibraryNameItem);
  tbx_set_save_file_types(1, &file_type1);
  TbxFileReply save;
  tbx_choose_save_file(kDialogH, kDialogV, save_prompt, default_name, nullptr, &save);
  int16_t volume = 0;
  uint32_t folder_id = 0;
  tbx_get_open_file_location(save.workingFolder, &volume, &folder_id);
  // The location was read into local variables, so a cancelled save leaves the caller's values
  // unchanged.
  if (!save.good) return false;
  // A failure keeps the earlier library, and nothing is handed out in its name.
  if (!replace_with_new_resource_file(save.name, volume, folder_id, file_type1, creator)) {
    TQZStringUTF8 shown;
    shown.FromPPtr(save.name);
    report_file_not_created(shown.Bytes());
    return false;
  }
  *out_volume = volume;
  *out_folder_id = folder_id;
  std::memcpy(out_name, save.name, static_cast<size_t>(save.name[0]) + 1);
  return true;
}

// The loading state is noted before the file is selected, so the destructor and the second
// constructor can compare with what was there at the start.
ResFileScope::ResFileScope(int16_t ref) : saved_file_(tbx_selected_resource_file()) {
  loading_was_on_ = tbx_resource_loading() ? 1 : 0;
  tbx_select_resource_file(ref);
}

ResFileScope::ResFileScope(int16_t ref, bool wants_loading) : ResFileScope(ref) {
  wants_loading_ = wants_loading ? 1 : 0;
  // Loading is switched on only if it was off. The destructor tests the same condition, so it
  // never turns off loading that was already on outside the scope.
  if (wants_loading_ && !loading_was_on_) tbx_set_resource_loading(1);
}

ResFileScope::~ResFileScope() {
  tbx_select_resource_file(saved_file_);
  if (wants_loading_ && !loading_was_on_) tbx_set_resource_loading(0);
}

int16_t count_resources_in_file(int16_t ref, uint32_t type) {
  if (ref == kNoResourceFile) return 0;
  SelectedFile selected(ref);
  return tbx_count_current_file_resources(type);
}

// Copies at most byte_count bytes and still succeeds when the resource is shorter: asked for 100
// bytes of a 60-byte resource, it writes 60 and leaves the other 40 of destination untouched.
// Callers that need a full record must prepare the destination first.
bool read_resource_from_file(int16_t ref, int32_t byte_count, void* destination, uint32_t type, int16_t id,
                             unsigned char* out_name) {
  if (ref == kNoResourceFile || !destination || byte_count < 0) return false;
  SelectedFile selected(ref);
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  if (!resource || !*resource) return false;
  int32_t available = tbx_get_handle_size(resource);
  std::memcpy(destination, *resource, static_cast<size_t>(byte_count < available ? byte_count : available));
  // The name is read before the memory is released, while the handle is certain to be usable.
  if (out_name) tbx_read_resource_info(resource, nullptr, nullptr, out_name);
  tbx_release_resource_memory(resource);
  return true;
}

// Takes over the handle on success and sets the caller's pointer to null; after false, a handle
// that was passed in still belongs to the caller. With a negative *id the number chosen is
// returned there.
bool store_handle_as_resource(int16_t ref, TbxHandle* handle, uint32_t type, int16_t* id, const unsigned char* name,
                              bool replace) {
  if (ref == kNoResourceFile || !handle || !*handle || !id) return false;
  SelectedFile selected(ref);
  return store_in_current_file(handle, type, id, name, replace);
}

bool store_block_as_resource(int16_t ref, int32_t byte_count, const void* data, uint32_t type, int16_t* id,
                             const unsigned char* name, bool replace) {
  // Null data is accepted for a block of zero bytes, which is stored as an empty resource.
  if (ref == kNoResourceFile || !id || byte_count < 0 || (!data && byte_count > 0)) return false;
  TbxHandle handle = tbx_alloc_handle(byte_count);
  if (!handle) return false;
  if (byte_count) std::memcpy(*handle, data, static_cast<size_t>(byte_count));
  bool stored;
  {
    SelectedFile selected(ref);
    stored = store_in_current_file(&handle, type, id, name, replace);
  }
  // store_in_current_file sets the handle to null once it has freed it, so this frees the copy
  // just when the store failed.
  if (!stored && handle) tbx_free_handle(handle);
  return stored;
}
