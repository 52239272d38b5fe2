#include "content/gradients/gradient_library.h"
#include "content/startup_library_steps.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/volumes.h"
#include "app/files/resource_files.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "content/gradients/gradient_selector.h"
#include "content/library_entry_stamp.h"
#include "content/library_item_files.h"
#include "content/library_open_dialog.h"
#include "content/library_prompts.h"
#include "document/tree/document_changes.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "files/file_paths.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/small_pixmap.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "content/workspace_manager.h"

namespace {

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kPapersContent = 1;
constexpr int16_t kStrokesContent = 17;
constexpr int16_t kOldDefaultLibraryName = 32, kDefaultLibraryName = 33;

void default_library_name(unsigned char* out) {
  out[0] = 0;
  ContentsManager::GetContentName(out, kGradientLibraryContent, 0);
}

bool named(const unsigned char* name, const unsigned char* other) { return other[0] > 0 && pstring_equal(name, other); }

bool is_default_library_name(const unsigned char* name) {
  PStr255 fallback = {};
  default_library_name(fallback);
  return named(name, fallback);
}

// Closes a library file that neither the default item nor an open content library uses.
void close_unless_shared(int16_t file) {
  if (file == kNoResourceFile || file == gradient_library_item().GetRefNum() || library_file_is_open(file)) return;
  tbx_close_resource_file(file);
}

void keep_path(const char* path) {
  char* kept = gradient_state().library_path;
  const size_t n = path ? std::min(std::strlen(path), sizeof gradient_state().library_path - 1) : 0;
  std::memcpy(kept, path, n);
  kept[n] = 0;
  // The next run opens the same library.
  remember_library_path(kRememberedGradients, kept);
}

// The open library becomes the default item's file, under the default name.
bool use_default_item() {
  BrisalContents& item = gradient_library_item();
  if (!open_library_item_file(item, kGradientLibraryContent, kGradientLibraryError)) return false;
  GradientState& s = gradient_state();
  const int16_t previous = s.library_file;
  s.library_file = item.GetRefNum();
  default_library_name(s.library_name);
  s.library_volume = item.GetVolume();
  s.library_folder = item.GetDirID();
  if (previous != s.library_file) close_unless_shared(previous);
  return true;
}

// The current gradient takes a record of the open library (native order), the name with it.
void make_current(TbxHandle record, const unsigned char* name) {
  replace_current_gradient(record);
  gradient_state().library_entry = library_entry_stamp(record);
  pstring_copy(current_gradient_name(), name);
  if (current_gradient_name()[0] > kGradientNameLimit) current_gradient_name()[0] = kGradientNameLimit;
}

// The record of the resource, detached from its file for the caller to own; null when it is not
// a whole gradient.
TbxHandle take_gradient(TbxHandle resource) {
  if (!resource) return nullptr;
  tbx_load_resource_data(resource);
  tbx_take_over_resource(resource);
  if (!gradient_block_is_whole(resource)) {
    tbx_free_handle(resource);
    return nullptr;
  }
  return resource;
}

// Whether the current gradient is the one of the name and the open library still holds it as
// it was loaded (whatever the user has turned or edited on it since).
bool current_entry_unchanged(const unsigned char* name) {
  const GradientState& s = gradient_state();
  return s.current && current_entry_still_held(s.library_entry, s.name, name, [name] {
           TbxHandle stored = library_gradient_named(name);
           const uint64_t stamp = stored ? library_entry_stamp(stored) : 0;
           if (stored) tbx_free_handle(stored);
           return stamp;
         });
}

// The 30 x 30 icon of a 64 x 64 picture, which goes; null without memory.
TbxHandle small_icon_of(TbxHandle full) {
  TbxHandle icon = resize_small_pixmap(full, kGradientIconSize, kGradientIconSize);
  if (icon != full) tbx_free_handle(full);
  return icon;
}

}  // namespace

TbxHandle library_gradient_named(const unsigned char* name) {
  const int16_t library = gradient_library_refnum();
  if (!name || name[0] == 0 || library == kNoResourceFile) return nullptr;
  ResFileScope scope(library);
  return take_gradient(tbx_find_named_resource_in_current_file(kGradientResourceType, name));
}

uint64_t library_entry_stamp(TbxHandle record) {
  const int32_t size = record && *record ? tbx_get_handle_size(record) : 0;
  return library_entry_stamp({gradient_library_refnum()}, size > 0 ? *record : nullptr, static_cast<size_t>(size));
}

BrisalContents& gradient_library_item() {
  static BrisalContents item;
  return item;
}

int16_t gradient_library_refnum() { return gradient_state().library_file; }
uint32_t gradient_library_folder() { return gradient_state().library_folder; }
int16_t gradient_library_volume() { return gradient_state().library_volume; }

void normalise_gradient_library_name(const unsigned char* name, unsigned char* out) {
  pstring_copy(out, name);
  PStr255 papers = {}, strokes = {}, fallback = {}, old_name = {}, present = {};
  ContentsManager::GetContentName(papers, kPapersContent, 0);
  ContentsManager::GetContentName(strokes, kStrokesContent, 1);
  default_library_name(fallback);
  if (named(name, papers) || named(name, strokes)) pstring_copy(out, fallback);
  if (named(out, fallback)) return;
  get_indexed_pstring_plain(old_name, kProgramFilesList, kOldDefaultLibraryName);
  get_indexed_pstring_plain(present, kProgramFilesList, kDefaultLibraryName);
  if (named(out, old_name) && present[0] > 0) pstring_copy(out, present);
}

bool open_gradient_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  if (!name || name[0] == 0) return false;
  GradientState& s = gradient_state();
  const int16_t previous = s.library_file;
  int16_t ref = kNoResourceFile;
  {
    ResFileScope keep(tbx_selected_resource_file());
    ref = open_resource_file(volume, folder, name, kReadWrite);
    if (ref == kNoResourceFile) ref = open_resource_file(volume, folder, name, kReadOnly);
  }
  if (ref == kNoResourceFile) {
    error_alert(kGradientLibraryError);
    return false;
  }
  pstring_copy(s.library_name, name);
  s.library_volume = volume;
  s.library_folder = folder;
  s.library_file = ref;
  if (previous != ref) close_unless_shared(previous);
  return true;
}

bool switch_gradient_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  if (!name) return false;
  PStr255 wanted = {}, fallback = {};
  normalise_gradient_library_name(name, wanted);
  default_library_name(fallback);
  return named(wanted, fallback) ? use_default_item() : open_gradient_library(wanted, volume, folder);
}

bool open_gradient_library_command() {
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[64] = {};
  if (!choose_library_file(kGradientLibraryKind, &volume, &folder, name)) {
    refresh_gradient_selector();
    return false;
  }
  if (open_gradient_library(name, volume, folder)) {
    TQZStringUTF8 path;
    keep_path(path_from_folder_and_name(path, volume, folder, name) ? path.Bytes().c_str() : "");
  }
  refresh_gradient_selector();
  gradient_library_changed(true);
  return true;
}

bool open_default_gradient_library() {
  PStr255 name = {};
  default_library_name(name);
  BrisalContents& item = gradient_library_item();
  GradientState& s = gradient_state();
  // The item's file may be the open library: it is forgotten with the item, so that the file
  // is opened afresh.
  if (s.library_file != kNoResourceFile && s.library_file == item.GetRefNum()) s.library_file = kNoResourceFile;
  item.Close();
  ContentsManager* contents = ContentsManager::Instance();
  const std::string user_folder = contents->GetFolderPath(kUserContentFolder).Bytes();
  if (name[0] == 0 || user_folder.empty()) return false;
  std::error_code error;
  const std::string path = user_folder + pstr_bytes(name);
  const bool opened = std::filesystem::is_regular_file(path, error) && use_default_item();
  if (opened) keep_path("");
  refresh_gradient_selector();
  gradient_library_changed(true);
  return opened;
}

bool open_startup_gradient_library(const char* remembered_path) {
  bool opened = false;
  std::error_code error;
  if (remembered_path && remembered_path[0] && std::filesystem::is_regular_file(remembered_path, error)) {
    FileLocation location;
    if (tbx_path_to_file_location(remembered_path, &location, nullptr) == kTbxNoErr &&
        open_gradient_library(location.name, location.volume, location.parentId)) {
      keep_path(remembered_path);
      opened = true;
    }
  }
  if (!opened && use_default_item()) {
    keep_path("");
    opened = true;
  }
  refresh_gradient_selector();
  return opened;
}

void select_gradient_by_name(const unsigned char* name) {
  const int16_t library = gradient_library_refnum();
  if (!name || name[0] == 0 || library == kNoResourceFile) return;
  if (TbxHandle record = library_gradient_named(name)) make_current(record, name);
}

void select_gradient_in_selector(const unsigned char* name) {
  if (!name || name[0] == 0) return;
  CGradSelector* selector = CGradSelector::Instance();
  if (!selector) return;
  selector->SelectCellByName(name);
  selector->ApplySelection();
}

bool install_gradient_in_library(bool probe, const unsigned char* library, int16_t volume, uint32_t folder,
                                 unsigned char* gradient, TbxHandle body) {
  if (!library || !gradient) return false;
  PStr255 name = {};
  normalise_gradient_library_name(library, name);
  const GradientState& s = gradient_state();
  const LibraryItemStore kind{kGradientResourceType,     kGradientIconType,           kGradientLibraryFileType,
                              kGradientLibraryCreator,   kFirstInstalledGradientId,   kSubstitutableGradientNames,
                              &gradient_library_item(),  kGradientLibraryContent,     kGradientLibraryError,
                              is_default_library_name,   s.library_name,              s.library_file,
                              s.library_volume,          s.library_folder};
  // A body that is no whole gradient is not stored.
  TbxHandle whole = body && gradient_block_is_whole(body) ? body : nullptr;
  bool current = false;
  const bool stored = store_library_item(kind, probe, name, volume, folder, gradient, whole, &current);
  // The selector lists the library's icons: a gradient put into the open library gets its icon
  // first, so that it shows and can be chosen.
  if (current) {
    rebuild_gradient_icons();
    refresh_gradient_selector();
  }
  return stored;
}

TbxHandle make_current_gradient_icon() {
  TbxHandle full = new_small_pixmap(kGradientPictureSize, kGradientPictureSize);
  if (!full) return nullptr;
  render_gradient_preview(full, nullptr, kGradientDrawMode);
  return small_icon_of(full);
}

TbxHandle render_gradient_standing_in(TbxHandle record) {
  if (!record) return nullptr;
  // The preview draws whatever gradient is current. The record stands in for it only while it is
  // drawn: loading the current one back from the library would lose an angle turned on the dial
  // and not saved, and a gradient that is not in the library at all, and would record a gradient
  // choice the user never made.
  GradientState& s = gradient_state();
  const GradientState kept = s;
  const int32_t kept_rotation = fill_geometry().rotation;
  const GradientRecord* g = gradient_of(record);
  s.current = record;
  s.type = g->type < 0 ? 0 : g->type;
  s.angle = g->angle;
  s.spirality = g->spirality == 0 ? 0x10000 : g->spirality;
  mark_gradient_ramp_stale();
  TbxHandle picture = new_small_pixmap(kGradientPictureSize, kGradientPictureSize);
  if (picture) render_gradient_preview(picture, nullptr, kGradientDrawMode);
  s.current = kept.current;
  s.type = kept.type;
  s.angle = kept.angle;
  s.spirality = kept.spirality;
  s.library_entry = kept.library_entry;
  fill_geometry().rotation = kept_rotation;
  mark_gradient_ramp_stale();
  // The editor's working points follow the current record again.
  if (const GradientRecord* current = current_gradient_record(); current && current->kind == kGradientControlPoints)
    load_gradient_edit_points();
  return picture;
}

void rebuild_gradient_icons() {
  const int16_t library = gradient_library_refnum();
  if (library == kNoResourceFile) return;
  ResFileScope scope(library);
  const bool loading = tbx_resource_loading();
  const int16_t gradients = tbx_count_current_file_resources(kGradientResourceType);
  for (int16_t n = 1; n <= gradients; ++n) {
    prep_desired_memory();
    tbx_set_resource_loading(1);
    TbxHandle stored = tbx_find_resource_by_index_in_current_file(kGradientResourceType, n);
    if (!stored) break;
    int16_t id = 0;
    PStr255 name = {};
    tbx_read_resource_info(stored, &id, nullptr, name);
    TbxHandle record = take_gradient(stored);
    tbx_set_resource_loading(0);
    const bool has_icon = tbx_find_resource_in_current_file(kGradientIconType, id) != nullptr;
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!record) continue;
    // The current gradient stays as the user has it (a turned angle not saved included): each
    // gradient without an icon only stands in for it while its icon is drawn.
    TbxHandle full = has_icon ? nullptr : render_gradient_standing_in(record);
    tbx_free_handle(record);
    tbx_select_resource_file(library);
    // Without memory for the icon this gradient goes without one until the next rebuild.
    TbxHandle icon = full ? small_icon_of(full) : nullptr;
    if (!icon) continue;
    add_library_resource(icon, kGradientIconType, id, name);
    tbx_free_handle(icon);
  }
  prep_desired_memory();
  remove_orphaned_icons(kGradientResourceType, kGradientIconType);
  tbx_flush_resource_file(library);
}

void refresh_gradient_selector() {
  CGradSelector* selector = CGradSelector::Instance();
  if (!selector) return;
  PStr255 kept = {};
  if (const unsigned char* name = selector->GetCellName(selector->selected_index)) pstring_copy(kept, name);
  selector->ReadCells();
  selector->ApplyWorkspaceOrder();
  if (kept[0] > 0) selector->SelectCellByName(kept);
  // Loading an entry the library still holds as it was would throw away what the user has done
  // to it since: an angle turned on the dial and not saved, a changed type or spirality.
  if (current_entry_unchanged(selector->GetCellName(selector->selected_index))) {
    redraw_bound_controls(kCurrentGradControl, false);
    return;
  }
  selector->ApplySelection();
}

void reload_gradient_library() {
  rebuild_gradient_icons();
  refresh_gradient_selector();
}

CGradSelector* gradient_mover_selector() { return CGradSelector::LibraryListInstance(); }

void gradient_library_changed(bool update_workspace) {
  refresh_library_group(CGradSelector::LibraryListInstance(), CGradSelector::Instance(), refresh_gradient_selector,
                        update_workspace);
}

void close_gradient_library() {
  GradientState& s = gradient_state();
  close_unless_shared(s.library_file);
  s.library_file = kNoResourceFile;
  gradient_library_item().Close();
}
