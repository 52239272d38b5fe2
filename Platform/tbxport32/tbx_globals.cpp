/*
 * Keeps the settings shared by the whole layer in one object behind one mutex, which each setter
 * and getter holds just while it touches them. The initialisation record, globals table and
 * file-type table are stored as pointers, not copies, so they must stay alive while the layer can
 * still use them. The first two are accepted only if their size and version match. File paths
 * beside the program and types by extension are worked out from these settings.
 */
#include "tbx_globals.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "QZFile.h"
#include "win32_strings.h"

namespace {

struct LayerSettings {
  // Not recursive: code that holds it must not call another accessor of these settings, or it
  // would deadlock.
  std::mutex mutex;
  const TbxFileTypeEntry* file_types = nullptr;
  TbxInitRecord* init = nullptr;
  TbxGlobalsTable* globals = nullptr;
  std::string program_folder;  // ends with '/'
  uint32_t options[2] = {};
  uint32_t flags = 0;
  std::map<std::pair<int32_t, int32_t>, int32_t> layer_options;
};

LayerSettings& settings() {
  // Built on first use, so calls made during static initialisation elsewhere find it ready.
  static LayerSettings s;
  return s;
}

}  // namespace

void TBX_SetApplication(int32_t) {}

// The count is ignored; the lookup stops at an entry whose type is 0, so the table must end with
// one.
void tbx_set_file_types(const TbxFileTypeEntry* table, int32_t) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  s.file_types = table;
}

const TbxFileTypeEntry* tbx_file_types() {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  return s.file_types;
}

uint32_t tbx_file_type_for_extension(const char* extension) {
  const TbxFileTypeEntry* t = tbx_file_types();
  if (!t || !extension || !*extension) return 0;
  for (; t->type != 0; ++t) {
    // strnlen allows a name that fills its whole array without a terminating NUL. The first
    // matching entry in table order wins.
    std::string ext(t->extension, strnlen(t->extension, sizeof t->extension));
    std::string alternative(t->alternativeName, strnlen(t->alternativeName, sizeof t->alternativeName));
    if (plat::iequals(ext, extension) || (!alternative.empty() && plat::iequals(alternative, extension))) return t->type;
  }
  return 0;
}

bool tbx_init_layer(TbxInitRecord* record) {
  // A refused record leaves the one accepted earlier in place.
  if (!record || record->size != sizeof(TbxInitRecord) || record->version != kTbxInitVersion) return false;
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  s.init = record;
  return true;
}

TbxInitRecord* tbx_init_record() {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  return s.init;
}

void tbx_app_file_path(char* out, const char* name) {
  if (!out) return;
  std::string folder;
  {
    LayerSettings& s = settings();
    std::lock_guard lock(s.mutex);
    // Copied so that the lock is released before the application path is looked up.
    folder = s.program_folder;
  }
  if (folder.empty()) {
    TQZStringUTF8 app;
    // The folder found here is not stored, so a later tbx_set_program_folder still takes effect.
    // If the lookup fails, the folder stays empty and out receives the name alone.
    if (TQZFile::GetAppPath(app, false) == 0) folder = TQZFile::JustPathFromPathName(app);
  }
  std::string path = folder + (name ? name : "");
  // out must have room for 256 bytes: up to 255 of the path, then the NUL.
  size_t n = std::min<size_t>(path.size(), 255);
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
}

int16_t tbx_set_program_globals(TbxGlobalsTable* table) {
  if (!table) return kTbxGlobalsMissing;
  if (table->size != sizeof(TbxGlobalsTable)) return kTbxGlobalsWrongSize;
  if (table->version != kTbxGlobalsVersion) return kTbxGlobalsWrongVersion;
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  s.globals = table;
  return kTbxGlobalsAccepted;
}

TbxGlobalsTable* tbx_program_globals() {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  return s.globals;
}

void tbx_set_program_folder(const unsigned char* folder, int32_t) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  if (!folder) {
    s.program_folder.clear();
    return;
  }
  // The first byte is the length: 4 followed by "/app" is stored as "/app/". A null or empty
  // folder makes tbx_app_file_path fall back to the application's own.
  s.program_folder.assign(reinterpret_cast<const char*>(folder + 1), folder[0]);
  if (!s.program_folder.empty() && s.program_folder.back() != '/') s.program_folder += '/';
}

void tbx_set_option_bits(uint32_t mask1, uint32_t value1, uint32_t mask2, uint32_t value2) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  // Only bits set in the mask change: 0x0F with mask 0x03 and value 0x05 becomes 0x0C | 0x01 =
  // 0x0D.
  s.options[0] = (s.options[0] & ~mask1) | (value1 & mask1);
  s.options[1] = (s.options[1] & ~mask2) | (value2 & mask2);
}

uint32_t tbx_option_word(int index) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  return index == 0 || index == 1 ? s.options[index] : 0;
}

void tbx_set_layer_option(int32_t group, int32_t option, int32_t value) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  s.layer_options[{group, option}] = value;
}

int32_t tbx_layer_option(int32_t group, int32_t option) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  // find, unlike operator[], adds no entry when an option was never set; such an option reads as
  // 0.
  auto it = s.layer_options.find({group, option});
  return it == s.layer_options.end() ? 0 : it->second;
}

void tbx_set_layer_flags(uint32_t flags) {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  s.flags = flags;
}

uint32_t tbx_layer_flags() {
  LayerSettings& s = settings();
  std::lock_guard lock(s.mutex);
  return s.flags;
}

// Ends the process at once, without the atexit handlers and static destructors that std::exit
// runs.
void tbx_exit_to_system() { std::_Exit(EXIT_FAILURE); }
// The program's own quit returns from its run loop and main; what ends it here is a run it
// cannot go on with (a resource it needs is gone), so the status tells whoever started it so.
void tbx_exit_program() { std::exit(EXIT_FAILURE); }
