/*
 * Loads the preference records from the contents manager's resource file into globals, repairs or
 * replaces what cannot be used, and hands the results to the tile engine and the shape defaults.
 * Reading and writing go through the currently selected resource file, so the public functions
 * select the contents file with a scope and then call store_record or a read helper. A failed
 * write is only noted in g_store_failed; tell_of_failed_store reports it once the scope has ended.
 * load_preference_record must run before the processor flags and the scratch folder are of use,
 * because it fills in the globals they come from.
 */
#include "app/files/preferences.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/dialogs/alerts.h"
#include "app/files/volumes.h"
#include "app/frame/startup.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"
#include "QZPlatform.h"
#include "rip.h"
#include "shapes/default_shape.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "Tiles/tile_manager.h"
#include "view/current_grid.h"

// The records are copied to and from the file as whole blocks of bytes, so a field that moves
// would read another field's stored value. These checks stop the build when an edit shifts one;
// unused space has to be kept for the same reason.
static_assert(offsetof(PreferenceRecord, flags68) == 68);
static_assert(offsetof(PreferenceRecord, temp_folder) == 132);
static_assert(offsetof(PreferenceRecord, brush_library_name) == 388);
static_assert(offsetof(PreferenceRecord, content_name_kind14) == 580);
static_assert(offsetof(PreferenceRecord, value644) == 644);
static_assert(offsetof(PreferenceRecord, value656) == 656);
static_assert(offsetof(PreferenceRecord, preserve_transparency) == 663);
static_assert(offsetof(PreferenceRecord, flags676) == 676);
static_assert(offsetof(PreferenceRecord, memory_percent) == 686);
static_assert(offsetof(PreferenceRecord, show_welcome) == 696);
static_assert(offsetof(PreferenceRecord, create_backup_on_save) == 708);
static_assert(offsetof(PreferenceRecord, value700) == 700);
static_assert(offsetof(PreferenceRecord, value709) == 709);
static_assert(offsetof(ShapePreferenceRecord, fixed40) == 40);
static_assert(offsetof(ShapePreferenceRecord, value48) == 48);
static_assert(offsetof(ShapePreferenceRecord, pick_tolerance) == 56);

namespace {

// The two values below differ in bit 0x1000 alone; bit 0x40 is in the mask but clear in both.
constexpr uint32_t kLowColourOptionMask = 0x1054;
constexpr uint32_t kLowColourOptionValue = 0x1014;
constexpr uint32_t kStandardOptionValue = 0x14;
constexpr uint16_t kLowColourFlag = 0x20;
constexpr int16_t kTempFileNameList = 3;
constexpr int16_t kTempFileNameItem = 17;
constexpr uint32_t kShapeKindFieldShift = 20;
// The kind field takes bits 20 to 25 and the style field bits 26 to 31. Six bits can hold 0 to 63,
// but values from kShapeFieldLimit (26) up are refused when a record is applied.
constexpr uint32_t kShapeKindFieldMask = 0x3Fu << kShapeKindFieldShift;
constexpr uint32_t kShapeStyleFieldShift = 26;
constexpr uint32_t kShapeStyleFieldMask = 0x3Fu << kShapeStyleFieldShift;
constexpr uint32_t kShapeFieldLimit = 26;
constexpr int16_t kSettingsNotSavedMessage = 700;

// These live for the whole run. The accessors hand out references to them, so a change is seen at
// once by other readers but is lost unless the record is stored afterwards.
PreferenceRecord g_preferences;
LibraryPreferenceRecord g_library_preferences;
PaperLibraryPathRecord g_paper_library_path;
ShapePreferenceRecord g_shape_preferences;
uint8_t g_mmx = 0;
uint8_t g_extended_mmx = 0;

int16_t contents_file() { return preference_resource_file(); }

// Makes the contents file current for a block and selects the previous file again on each way out,
// early returns included. Find, add and flush calls inside the block depend on it.
class ContentsFileScope {
 public:
  ContentsFileScope() : saved_(tbx_selected_resource_file()) { tbx_select_resource_file(contents_file()); }
  ~ContentsFileScope() { tbx_select_resource_file(saved_); }

 private:
  int16_t saved_;
};

// The order matters: the resource is taken out of its file while the handle is still valid, and
// the memory is freed after that.
void detach_and_free(TbxHandle handle) {
  tbx_detach_resource(handle);
  tbx_free_handle(handle);
}

// Set by store_record when the flush fails, and kept until tell_of_failed_store takes it. Several
// failed stores in a row therefore lead to one report.
bool g_store_failed = false;

// A file that cannot take the records (a full disk, a folder made read-only meanwhile) keeps what
// it had: the layer writes it beside the old one and renames it only when whole. The user hears
// of it once a run, not at every store, after the contents file is no longer current (the
// message comes from the program's own files).
void tell_of_failed_store() {
  // The exchange clears the flag whatever follows, so the same failure is not looked at twice.
  // FirstFailedSave is asked after that test, so it is not called for a run in which the stores
  // succeed.
  if (!std::exchange(g_store_failed, false)) return;
  if (!ContentsManager::Instance()->FirstFailedSave()) return;
  // The folder of the file that is open, wherever the contents manager found it.
  char where[1024] = {};
  int16_t volume = 0;
  uint32_t folder_id = 0;
  // If the open file's folder cannot be found or written out as a path, the message names the
  // preference file's own path instead. snprintf cuts a long one to fit and still ends it with a
  // zero.
  if (tbx_get_open_file_location(contents_file(), &volume, &folder_id) != 0 ||
      tbx_folder_path(folder_id, volume, where, sizeof where) != 0)
    std::snprintf(where, sizeof where, "%s", plat::ansi_from_path(preference_file_path()).c_str());
  notice_alert(filled_message(kErrorMessageList, kSettingsNotSavedMessage, plat::display_text_from_path(where).c_str()));
}

// Writes the record into the current file as (type, id): a resource of the right size is
// reused, one of another size replaced; nothing is stored without memory for a new one.
void store_record(uint32_t type, int16_t id, const void* record, int32_t size, const unsigned char* name = nullptr) {
  // The caller must have selected the target file. The name matters when a resource is added; one
  // of the right size is reused and keeps the name it has.
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  if (resource && tbx_resource_data_size(resource) == size) {
    tbx_load_resource_data(resource);
    tbx_mark_resource_changed(resource);
  } else {
    // A resource of another size cannot take the record in place, so it leaves the file before the
    // new one is added under the same type and id.
    if (resource) detach_and_free(resource);
    resource = tbx_alloc_handle(size);
    if (!resource) return;
    // The file takes its own copy of the bytes as they are when the resource is added (and
    // flips it into the file's order by its counts), so they must be the record already.
    std::memcpy(*resource, record, static_cast<size_t>(size));
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(resource, type, id, name ? name : kNoName);
    if (tbx_last_resource_result() != 0) {
      // The file did not take the handle, so it is still owned here and must be freed. After a
      // successful add it belongs to the file and is merely released at the end.
      tbx_free_handle(resource);
      return;
    }
  }
  // For a reused resource this is the copy that brings in the new values; for a new one it repeats
  // the same bytes. The resource is marked again after it so that the flush below writes the final
  // contents.
  std::memcpy(*resource, record, static_cast<size_t>(size));
  tbx_mark_resource_changed(resource);
  int16_t file = tbx_selected_resource_file();
  tbx_flush_resource_file(file);
  // The error is just noted, because the contents file is still selected here and a message needs
  // the program's own files.
  if (tbx_last_resource_result() != 0) g_store_failed = true;
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (tbx_get_open_file_location(file, &volume, &folder_id) == 0) flush_volume(volume);
  tbx_release_resource_memory(resource);
}

// Turns the length-prefixed content name into a zero-terminated one. out must have 64 bytes, the
// size of the record's name fields: a name of 70 bytes is cut to 63 and out[63] becomes the
// terminator.
void content_name(int16_t kind, char* out) {
  unsigned char name[256] = {};
  ContentsManager::GetContentName(name, kind, 0);
  size_t n = name[0] < 63 ? name[0] : 63;
  std::memcpy(out, name + 1, n);
  out[n] = 0;
}

// Passes a shape record on to the attributes new shapes start from. The corrections are made on a
// copy of the flags, so the record in memory and in the file keeps the bits it came with.
void apply_shape_record(const ShapePreferenceRecord& record) {
  uint32_t flags = record.flags;
  // A kind of 30, for example, is not below 26, so the field is cleared to 0 and the other flag
  // bits stay.
  if (((flags & kShapeKindFieldMask) >> kShapeKindFieldShift) >= kShapeFieldLimit) flags &= ~kShapeKindFieldMask;
  // The field above it has the same range; an impossible stored value is cleared the same way.
  if (((flags & kShapeStyleFieldMask) >> kShapeStyleFieldShift) >= kShapeFieldLimit) flags &= ~kShapeStyleFieldMask;
  // At least one of the bits 0x2 and 0x4 has to be set; with neither, 0x2 is taken, which is also
  // the flag value of the default record.
  if (!(flags & 0x2) && !(flags & 0x4)) flags |= 0x2;
  ShapeDefaultsUpdate update;
  update.flags = flags;
  update.value24 = record.value24;
  update.value28 = record.value28;
  // The record holds opacities in 32 bits and the update takes the low 16: the default 0xFFFFFFFF
  // becomes 0xFFFF.
  update.opacity32 = static_cast<uint16_t>(record.opacity32);
  update.opacity36 = static_cast<uint16_t>(record.opacity36);
  update.fixed40 = record.fixed40;
  update.fixed44 = record.fixed44;
  update.value48 = record.value48;
  // Two small values share a byte, value52 in the upper half and value50 in the lower: 1 and 3
  // give 0x13.
  update.packed50_52 = static_cast<uint8_t>((record.value52 << 4) | record.value50);
  apply_shape_defaults(update);
}

// A field of the record as a length-prefixed text of at most 255 bytes, the rest of out cleared:
// the text ends at the field's first zero byte or at its end, never beyond.
template <size_t N>
void pstring_of(const char (&field)[N], unsigned char (&out)[256]) {
  size_t n = strnlen(field, N);
  if (n > 255) n = 255;
  std::memset(out, 0, sizeof out);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, field, n);
}

template <size_t N>
bool terminated(const char (&field)[N]) {
  // The search stays within the field's N bytes, so a field without a terminator is recognised
  // without reading into the next one.
  return std::memchr(field, 0, N) != nullptr;
}

// A stored record whose texts run past their fields is not one this program wrote (a file of all
// 0xFF bytes, say): none of its values can be trusted.
bool texts_are_whole(const PreferenceRecord& r) {
  return terminated(r.paper_library_name) && terminated(r.temp_folder) &&
         terminated(r.brush_library_name) && terminated(r.path_library_name) &&
         terminated(r.content_name_kind9) && terminated(r.content_name_kind14);
}

bool folder_exists(const char* native) {
  struct stat st;
  // An empty path is turned down before stat is called, and an existing item that is not a folder
  // does not count.
  return native[0] && ::stat(plat::path_from_ansi(native).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Values out of their range take their defaults: a share of memory the memory preferences could
// not have set, a temp folder that is not there (any more). True when one was replaced.
bool replace_values_out_of_range(PreferenceRecord& r) {
  bool replaced = false;
  // Both limits are allowed values: 5 and 100 stay, while 4 and 101 become 80.
  if (r.memory_percent < kLeastMemoryPercent || r.memory_percent > kMostMemoryPercent) {
    r.memory_percent = kDefaultMemoryPercent;
    replaced = true;
  }
  // The test looks at the disk, so a folder that was there when the record was stored can still be
  // replaced now, for instance when its drive is not connected.
  if (!folder_exists(r.temp_folder)) {
    set_default_temp_folder(r);
    replaced = true;
  }
  return replaced;
}

}  // namespace

// Gives the live record, not a copy. Changes made through it are written by
// save_preference_records.
PreferenceRecord& preference_record() { return g_preferences; }
LibraryPreferenceRecord& library_preference_record() { return g_library_preferences; }
PaperLibraryPathRecord& paper_library_path_record() { return g_paper_library_path; }
ShapePreferenceRecord& shape_preference_record() { return g_shape_preferences; }
int16_t default_unit_code() { return g_preferences.default_units; }
// Zero until load_preference_record has copied the start-up flags.
uint8_t mmx_in_use() { return g_mmx; }
uint8_t extended_mmx_in_use() { return g_extended_mmx; }

// Fills a whole record for a first run or for a stored one that cannot be used. It selects another
// resource file for a while and puts the caller's selection back before it returns.
void set_default_preference_record(PreferenceRecord& r) {
  // Clears the unused bytes and the fields not named below as well, so nothing of a rejected
  // record is left over.
  r = PreferenceRecord{};
  r.version = kPreferenceVersion;
  // 9 is 0x08 + 0x01: the averaged zoomed-out display is on, and the colour display bits 0x60 and
  // the idle write-back bit 0x02 are clear.
  r.level = 9;
  // The names come from the contents manager with the application resource file current.
  int16_t saved = tbx_selected_resource_file();
  // Without an application resource file the selection stays as it is, and the names are asked for
  // with the caller's file current.
  if (startup_globals().applicationResourceFile != kTbxNoResourceFile)
    tbx_select_resource_file(startup_globals().applicationResourceFile);
  content_name(7, r.paper_library_name);
  content_name(16, r.brush_library_name);
  content_name(3, r.path_library_name);
  content_name(9, r.content_name_kind9);
  content_name(14, r.content_name_kind14);
  tbx_select_resource_file(saved);
  r.flags68 = 4;
  set_default_temp_folder(r);
  r.value644 = 81920;
  r.default_units = 1;
  r.session_days = 1;
  r.palettes_shown = 1;
  r.byte654 = 1;
  r.value656 = 1.0f;
  r.brush_ghost.show_ghost = 1;
  r.brush_ghost.enhanced = 1;
  r.flags676 = 7;
  r.colour678 = 0x2A2A2A;
  r.colour682 = 0xFFFFFF;
  r.memory_percent = kDefaultMemoryPercent;
  r.value690 = 1;
  r.show_welcome = 1;
  r.welcome_glory_flag = 1;
  r.artists_page_index = 5;
  r.value700 = 0.5f;
  r.byte705 = 1;
  r.open_windows_maximised = 1;
  r.create_backup_on_save = 1;
  r.value709 = 1;
  r.byte711 = 1;
}

void set_default_temp_folder(PreferenceRecord& r) {
  std::memset(r.temp_folder, 0, sizeof r.temp_folder);
  int16_t volume = 0;
  uint32_t folder_id = 0;
  tbx_get_default_volume(r.temp_folder, &volume, &folder_id);
  // The last byte is forced to zero so that the path always ends inside its field; texts_are_whole
  // would otherwise reject the whole record at the next load.
  r.temp_folder[sizeof r.temp_folder - 1] = 0;
}

// Uses g_preferences and g_mmx as they are now, so both must be loaded first. It is to be called
// again when the temp folder preference changes, since the engine is given a text and not a
// reference to the record.
void hand_scratch_folder_to_engine(bool tell_failure) {
  char home[256] = {};
  tbx_get_default_volume(home, nullptr, nullptr);
  // The length is limited to the field's size, so the copy ends at the field even if no zero byte
  // is found in it.
  const std::string stored(g_preferences.temp_folder, strnlen(g_preferences.temp_folder, sizeof g_preferences.temp_folder));
  const std::string folder = scratch_folder_of_volume(stored, home);
  // The folder is made first in either case; tell_failure decides only whether a failure is shown.
  if (!make_scratch_folder(folder) && tell_failure) {
    unsigned char name[256] = {};
    get_indexed_pstring(name, kTempFileNameList, kTempFileNameItem);
    // The message shows the full path of the temp file, with "Temp" standing in when the string
    // list gives an empty name.
    const std::string path = folder + (name[0] ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "Temp");
    unsigned char text[256] = {};
    pstr_from_bytes(path, text);
    report_tile_engine_error(RIP::kErrorTempFileNotCreated, text);
  }
  unsigned char handed[256] = {};
  pstr_from_bytes(folder, handed);
  // The engine gets the folder even when it could not be made.
  IRIP::SetSystemPreferences(handed, g_mmx != 0);
}

// Clears the record first, so the fields not set here, padding included, are zero in the stored
// bytes too.
void set_default_shape_preferences(ShapePreferenceRecord& r) {
  std::memset(&r, 0, sizeof r);
  r.curve_paint_flags = 10;
  r.flags = 2;
  r.outline_color = 0x6060FF;
  r.selected_point_color = 0xFF0000;
  r.handle_color = 0x6060FF;
  r.opacity32 = 0xFFFFFFFF;
  r.opacity36 = 0xFFFFFFFF;
  // In 16.16 form the upper 16 bits are the whole part, so 0x70000 is 7.0.
  r.fixed40 = 0x70000;
  r.fixed44 = 0x30000;
  r.value48 = 1;
  r.pick_tolerance = 0x140000;
}

// Brings the main record into memory and sets up what depends on it. The steps are ordered:
// record, processor flags, failure message with the contents file no longer selected, then the
// engine's folder, memory share and temp-file name.
void load_preference_record() {
  {
    ContentsFileScope scope;
    TbxHandle stored = tbx_find_resource_in_current_file(kPreferenceType, kPreferenceId);
    bool usable = false;
    // The size is checked before the copy, because sizeof g_preferences bytes are read from the
    // resource whatever it holds.
    if (stored && tbx_resource_data_size(stored) == static_cast<int32_t>(sizeof(PreferenceRecord))) {
      tbx_load_resource_data(stored);
      if (*stored) {
        std::memcpy(&g_preferences, *stored, sizeof g_preferences);
        // The copy is already in g_preferences when it is judged. That does no harm, because a
        // rejected record is overwritten in full by the defaults. A version above
        // kPreferenceVersion is accepted if the size and the texts fit.
        usable = g_preferences.version >= kPreferenceVersion && texts_are_whole(g_preferences);
      }
    }
    if (usable) {
      if (g_preferences.session_days == 0) g_preferences.session_days = 1;
      g_preferences.byte654 = 1;
      tbx_release_resource_memory(stored);
      // The file is written again only when a value had to be replaced. Setting session_days and
      // byte654 above does not cause a write, as each load repeats it.
      if (replace_values_out_of_range(g_preferences))
        store_record(kPreferenceType, kPreferenceId, &g_preferences, sizeof g_preferences);
    } else {
      if (stored) detach_and_free(stored);
      set_default_preference_record(g_preferences);
      // store_record writes to the selected file, so the contents file is made sure of after the
      // names were fetched from another one.
      tbx_select_resource_file(contents_file());
      store_record(kPreferenceType, kPreferenceId, &g_preferences, sizeof g_preferences);
    }
    // Either the display or the user's flag is enough. The default flags68 of 4 does not contain
    // 0x20, so a new record leaves the choice to the display.
    bool low_colour = get_screen_geometry().low_colour_display || (g_preferences.flags68 & kLowColourFlag);
    tbx_set_option_bits(0, 0, kLowColourOptionMask, low_colour ? kLowColourOptionValue : kStandardOptionValue);
    // Copied before hand_scratch_folder_to_engine runs below, which passes g_mmx on to the engine.
    g_mmx = startup_globals().mmx;
    g_extended_mmx = startup_globals().secondProcessorFlag;
    TWIN_QZGlobals::gMMX = g_mmx;
    TWIN_QZGlobals::gEMMX = g_extended_mmx;
  }
  tell_of_failed_store();
  // With false, a scratch folder that cannot be made raises no message during loading.
  hand_scratch_folder_to_engine(false);
  IRIP::SetPhysicalMemoryUsage(g_preferences.memory_percent);
  unsigned char temp_name[256] = {};
  get_indexed_pstring(temp_name, kTempFileNameList, kTempFileNameItem);
  IRIP::SetTempFileName(temp_name);
  load_current_grid();
}

namespace {

// A stored record of the right size is copied and applied. One that is missing, of another size or
// without data is replaced by the defaults. The public function below wraps this one so that the
// scope has ended before a failure is reported.
void load_shape_record() {
  ContentsFileScope scope;
  TbxHandle stored = tbx_find_resource_in_current_file(kShapePreferenceType, kShapePreferenceId);
  if (stored && tbx_resource_data_size(stored) == static_cast<int32_t>(sizeof(ShapePreferenceRecord))) {
    tbx_load_resource_data(stored);
    if (*stored) {
      std::memcpy(&g_shape_preferences, *stored, sizeof g_shape_preferences);
      // Released only after the copy, as *stored points into the resource's own memory.
      tbx_release_resource_memory(stored);
      apply_shape_record(g_shape_preferences);
      return;
    }
  }
  if (stored) detach_and_free(stored);
  // The defaults are stored but not applied: the default shape keeps what it has.
  set_default_shape_preferences(g_shape_preferences);
  store_record(kShapePreferenceType, kShapePreferenceId, &g_shape_preferences, sizeof g_shape_preferences);
}

}  // namespace

void load_shape_preferences() {
  load_shape_record();
  tell_of_failed_store();
}

void store_shape_preferences(const ShapePreferenceRecord& record) {
  g_shape_preferences = record;
  // The shape defaults get the corrected flags, while the record is stored below just as it was
  // passed in.
  apply_shape_record(g_shape_preferences);
  {
    ContentsFileScope scope;
    store_record(kShapePreferenceType, kShapePreferenceId, &g_shape_preferences, sizeof g_shape_preferences);
  }
  tell_of_failed_store();
}

namespace {

// The stored record of (type, id) read into record when it has the record's size; cleared
// otherwise. False when cleared.
bool read_whole_record(int16_t id, void* record, size_t size) {
  // A missing record is not an error: the zeros left in its place mean empty paths, and the next
  // save_preference_records adds it to the file.
  TbxHandle stored = tbx_find_resource_in_current_file(kLibraryPreferenceType, id);
  if (stored && tbx_resource_data_size(stored) == static_cast<int32_t>(size)) {
    tbx_load_resource_data(stored);
    if (*stored) {
      std::memcpy(record, *stored, size);
      return true;
    }
  }
  if (stored) detach_and_free(stored);
  std::memset(record, 0, size);
  return false;
}

}  // namespace

void load_library_preference_record() {
  ContentsFileScope scope;
  // An entry whose path runs past its 514 bytes names no file: it is empty.
  if (read_whole_record(kLibraryPreferenceId, &g_library_preferences, sizeof g_library_preferences))
    for (char(&entry)[kLibraryEntrySize] : g_library_preferences.library_paths)
      if (!terminated(entry)) std::memset(entry, 0, sizeof entry);
  if (read_whole_record(kPaperLibraryPathId, &g_paper_library_path, sizeof g_paper_library_path) &&
      !terminated(g_paper_library_path.path))
    std::memset(g_paper_library_path.path, 0, sizeof g_paper_library_path.path);
}

// Writes the three records under one scope and reports after it, so that failures in more than one
// of them give a single message. The shape record is not among them; store_shape_preferences
// writes that one.
void save_preference_records() {
  {
    ContentsFileScope scope;
    store_record(kPreferenceType, kPreferenceId, &g_preferences, sizeof g_preferences);
    store_record(kLibraryPreferenceType, kLibraryPreferenceId, &g_library_preferences, sizeof g_library_preferences);
    store_record(kLibraryPreferenceType, kPaperLibraryPathId, &g_paper_library_path, sizeof g_paper_library_path);
  }
  tell_of_failed_store();
  save_current_grid();
}

void store_preference_resource(uint32_t type, int16_t id, const void* data, int32_t size) {
  if (!data || size <= 0 || contents_file() == -1) return;
  ContentsFileScope scope;
  // A failed write sets g_store_failed and is not reported here; the next call of
  // tell_of_failed_store takes it up.
  store_record(type, id, data, size);
}

void store_named_preference_resource(uint32_t type, int16_t id, const unsigned char* name, const void* data,
                                     int32_t size) {
  if (!data || size <= 0 || contents_file() == -1) return;
  ContentsFileScope scope;
  // The name is used when the resource is new or replaced for its size; a stored one of the same
  // size keeps its old name.
  store_record(type, id, data, size, name);
}

// Returns a copy of the bytes, so the result stays valid when the resource is later changed,
// replaced or removed. A resource that is absent, empty or cannot be loaded gives an empty vector.
std::vector<uint8_t> read_preference_resource(uint32_t type, int16_t id) {
  if (contents_file() == -1) return {};
  ContentsFileScope scope;
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  if (!resource) return {};
  tbx_load_resource_data(resource);
  const int32_t size = tbx_resource_data_size(resource);
  if (size <= 0 || !*resource) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(*resource);
  return std::vector<uint8_t>(bytes, bytes + size);
}

void remove_preference_resource(uint32_t type, int16_t id) {
  if (contents_file() == -1) return;
  ContentsFileScope scope;
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  if (!resource) return;
  detach_and_free(resource);
  tbx_flush_resource_file(contents_file());
}

// Searches the file that is current when it is called, not the contents file. Loading is off
// during the search, so the size can be learned and room made before the data comes in; it is on
// again when the function returns.
TbxHandle load_resource_within_tile_memory(uint32_t type, int16_t id) {
  tbx_set_resource_loading(0);
  TbxHandle resource = tbx_find_resource_in_current_file(type, id);
  tbx_set_resource_loading(1);
  if (!resource) return nullptr;
  int64_t size = tbx_resource_data_size(resource);
  // The sign is tested before the cast: -1 as an unsigned 64-bit number would ask the tile manager
  // for an enormous block.
  if (size < 0 || !IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size))) return nullptr;
  tbx_load_resource_data(resource);
  return resource;
}

bool preserve_transparency_on() { return g_preferences.preserve_transparency != 0; }
bool pick_up_underlying_color_on() { return g_preferences.pick_up_underlying_color != 0; }
bool auto_select_layer_on() { return g_preferences.auto_select_layer != 0; }
