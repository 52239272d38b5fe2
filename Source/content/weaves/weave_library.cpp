#include "content/weaves/weave_library.h"
#include "content/startup_library_steps.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/library_item_files.h"
#include "content/library_open_dialog.h"
#include "content/library_prompts.h"
#include "content/weaves/weave_selector.h"
#include "document/tree/document_changes.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_render.h"
#include "files/file_paths.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/small_pixmap.h"
#include "QZStringUTF8.h"
#include "tbx_alert.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_port.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "content/workspace_manager.h"

namespace {

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kOldWeavesName = 34, kWeavesName = 35, kOldMoreWeavesName = 36, kMoreWeavesName = 37;
constexpr int16_t kStrokesContent = 17;
constexpr int16_t kPapersContent = 1;
constexpr int32_t kArrowCursor = -1;
enum : int16_t { kOkItem = 1, kCancelItem = 2, kNameItem = 3 };
constexpr int16_t kReplaceAnswerKeep = 2;

bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void copy_name(const unsigned char* from, unsigned char* to) {
  std::memmove(to, from, static_cast<size_t>(from[0]) + 1);
}

void default_library_name(unsigned char* out) {
  out[0] = 0;
  ContentsManager::GetContentName(out, kWeaveLibraryContent, 0);
}

bool is_default_name(const unsigned char* name) {
  PStr255 fallback = {};
  default_library_name(fallback);
  return fallback[0] > 0 && same_name(name, fallback);
}

// Where an older name pair of string list 3 maps one name to the other.
void map_pair(const unsigned char* name, unsigned char* out, int16_t from, int16_t to) {
  PStr255 a = {}, b = {};
  if (get_indexed_pstring_plain(a, kProgramFilesList, from) && get_indexed_pstring_plain(b, kProgramFilesList, to) &&
      a[0] > 0 && same_name(name, a))
    copy_name(b, out);
}

TbxHandle find_named(uint32_t type, const unsigned char* name) { return find_named_resource_unloaded(type, name); }

int16_t unused_weave_id(int16_t lowest) { return unused_library_item_id(kWeaveResourceType, kWeaveIconType, lowest); }

// Closes a library file no open content library uses.
void close_unless_shared(int16_t file) {
  if (file == kNoResourceFile || file == weave_library_item().GetRefNum() || library_file_is_open(file)) return;
  tbx_close_resource_file(file);
}

bool open_default_item() { return open_library_item_file(weave_library_item(), kWeaveLibraryContent, kLibraryCannotOpenError); }

}  // namespace

WeavingLibraryState& weaving_library_state() {
  static WeavingLibraryState state;
  return state;
}

BrisalContents& weave_library_item() {
  static BrisalContents item;
  return item;
}

const unsigned char* weaving_library_name() { return weaving_library_state().name; }
int16_t weaving_library_file() { return weaving_library_state().file; }
uint32_t weaving_library_folder() { return weaving_library_state().folder; }
int16_t weaving_library_volume() { return weaving_library_state().volume; }

void weaving_library_name_for_opening(const unsigned char* name, unsigned char* out) {
  copy_name(name, out);
  PStr255 papers = {}, strokes = {};
  ContentsManager::GetContentName(papers, kPapersContent, 0);
  ContentsManager::GetContentName(strokes, kStrokesContent, 1);
  if ((papers[0] > 0 && same_name(name, papers)) || (strokes[0] > 0 && same_name(name, strokes))) {
    default_library_name(out);
    return;
  }
  if (is_default_name(out)) return;
  map_pair(name, out, kOldWeavesName, kWeavesName);
  map_pair(name, out, kOldMoreWeavesName, kMoreWeavesName);
}

void weaving_library_name_for_recording(const unsigned char* name, unsigned char* out) {
  copy_name(name, out);
  map_pair(name, out, kWeavesName, kOldWeavesName);
  map_pair(name, out, kMoreWeavesName, kOldMoreWeavesName);
}

bool switch_weaving_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  if (!name) return false;
  WeavingLibraryState& s = weaving_library_state();
  const int16_t previous = s.file;
  if (!is_default_name(name)) {
    ResFileScope keep(tbx_selected_resource_file());
    int16_t ref = open_resource_file(volume, folder, name, kReadWrite);
    if (ref == kNoResourceFile) ref = open_resource_file(volume, folder, name, kReadOnly);
    if (ref == kNoResourceFile) {
      error_alert(kLibraryCannotOpenError);
      return false;
    }
    s.file = ref;
    copy_name(name, s.name);
    s.volume = volume;
    s.folder = folder;
  } else {
    if (!open_default_item()) return false;
    BrisalContents& item = weave_library_item();
    s.file = item.GetRefNum();
    default_library_name(s.name);
    s.volume = item.GetVolume();
    s.folder = item.GetDirID();
  }
  if (previous != s.file) close_unless_shared(previous);
  return true;
}

bool open_weaving_library() {
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[64] = {};
  if (!choose_library_file(kWeaveLibraryKind, &volume, &folder, name)) {
    refresh_weave_selector();
    return false;
  }
  switch_weaving_library(name, volume, folder);
  TQZStringUTF8 path;
  WeavingLibraryState& s = weaving_library_state();
  s.path[0] = 0;
  if (path_from_folder_and_name(path, volume, folder, name)) {
    const std::string& bytes = path.Bytes();
    const size_t n = std::min(bytes.size(), sizeof s.path - 1);
    std::memcpy(s.path, bytes.data(), n);
    s.path[n] = 0;
  }
  // The next run opens the same library.
  remember_library_path(kRememberedWeaves, s.path);
  refresh_weave_selector();
  refresh_workspace_weaves(true);
  return true;
}

bool open_default_weaving_library() {
  PStr255 name = {};
  default_library_name(name);
  BrisalContents& item = weave_library_item();
  const bool was_current = weaving_library_state().file != kNoResourceFile &&
                           weaving_library_state().file == item.GetRefNum();
  item.Close();
  // The item's file was the current library: it stays the current one in name until a library
  // replaces it, and no file of its own is open any more.
  if (was_current) weaving_library_state().file = kNoResourceFile;
  ContentsManager* contents = ContentsManager::Instance();
  const std::string user_folder = contents->GetFolderPath(kUserContentFolder).Bytes();
  if (name[0] == 0 || user_folder.empty()) return false;
  const std::string path = user_folder + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  std::error_code error;
  // Nothing is copied into the user's folder here: without the user's copy the command fails.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  if (!open_default_item()) return false;
  WeavingLibraryState& s = weaving_library_state();
  const int16_t previous = s.file;
  s.file = item.GetRefNum();
  copy_name(name, s.name);
  s.volume = item.GetVolume();
  s.folder = item.GetDirID();
  if (previous != kNoResourceFile && previous != s.file && !library_file_is_open(previous))
    tbx_close_resource_file(previous);
  s.path[0] = 0;
  remember_library_path(kRememberedWeaves, "");
  refresh_weave_selector();
  update_weave_selector(true);
  return true;
}

bool open_startup_weaving_library() {
  if (!open_default_item()) {
    refresh_weave_selector();
    return false;
  }
  BrisalContents& item = weave_library_item();
  WeavingLibraryState& s = weaving_library_state();
  s.file = item.GetRefNum();
  default_library_name(s.name);
  s.volume = item.GetVolume();
  s.folder = item.GetDirID();
  s.path[0] = 0;
  remember_library_path(kRememberedWeaves, "");
  refresh_weave_selector();
  return true;
}

TbxHandle make_weave_icon(WeaveDraft* weave) {
  if (!weave) return nullptr;
  TbxHandle full = new_small_pixmap(kWeaveThumbnailSize, kWeaveThumbnailSize);
  if (!full) return nullptr;
  const ShortRect area{0, 0, kWeaveThumbnailSize, kWeaveThumbnailSize};
  if (!render_weave(weave, area, small_pixmap_pixels(full), kWeaveThumbnailSize, area)) {
    tbx_free_handle(full);
    return nullptr;
  }
  TbxHandle icon = resize_small_pixmap(full, kWeaveIconSize, kWeaveIconSize);
  if (icon != full) tbx_free_handle(full);
  return icon;
}

void update_weave_icons() {
  const int16_t library = weaving_library_file();
  if (library == kNoResourceFile) return;
  ResFileScope scope(library);
  const bool loading = tbx_resource_loading();
  const int16_t weaves = tbx_count_current_file_resources(kWeaveResourceType);
  for (int16_t n = 1; n <= weaves; ++n) {
    tbx_set_resource_loading(0);
    TbxHandle stored = tbx_find_resource_by_index_in_current_file(kWeaveResourceType, n);
    int16_t id = 0;
    PStr255 name = {};
    if (stored) tbx_read_resource_info(stored, &id, nullptr, name);
    const bool has_icon = stored && tbx_find_resource_in_current_file(kWeaveIconType, id) != nullptr;
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!stored || has_icon) continue;
    // The icon draws the weave as it is stored, without it becoming current: the current weave
    // stays as the user has it, scales and colours not saved included.
    WeaveDraft* weave = load_weave(name);
    tbx_select_resource_file(library);
    TbxHandle icon = make_weave_icon(weave);
    free_weave(weave);
    if (!icon) continue;
    add_library_resource(icon, kWeaveIconType, id, name);
    tbx_free_handle(icon);
  }
  prep_desired_memory();
  remove_orphaned_icons(kWeaveResourceType, kWeaveIconType);
  tbx_flush_resource_file(library);
}

void save_weave() {
  CurrentWeaveState& s = current_weave_state();
  WeaveDraft* weave = s.weave;
  const int16_t library = weaving_library_file();
  if (!weave || library == kNoResourceFile) return;
  PStr255 marked = {}, shown = {};
  copy_name(s.name, marked);
  CStringSubstitution* strings = CStringSubstitution::Instance();
  if (!strings || !strings->Substitute(marked, shown) || shown[0] == 0) copy_name(marked, shown);
  TbxDialogPtr d = new_dialog_centered(kSaveWeaveDialog, nullptr, kTbxInFront);
  if (!d) return;
  if (void* field = dialog_item_handle(d, kNameItem)) tbx_set_item_text(field, shown);
  tbx_select_item_text(d, kNameItem, 0, 32767);
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  PStr255 chosen = {};
  bool accepted = false;
  for (bool open = true; open;) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = modal_session_ends() ? kCancelItem : 0;
    if (!item && !dialog_key_filter(&event, d, &item)) {
      if (!tbx_event_is_for_dialog(&event)) {
        if (!dispatch_event(&event, d, 0, nullptr)) open = false;
        tbx_set_current_port(&d->port);
        continue;
      }
      TbxDialogPtr which = nullptr;
      if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
    }
    if (item == kCancelItem) open = false;
    if (item == kOkItem) {
      if (void* field = dialog_item_handle(d, kNameItem)) tbx_get_item_text(field, chosen);
      if (chosen[0] >= 1 && chosen[0] <= kWeaveNameLimit) {
        accepted = true;
        open = false;
      } else {
        error_alert(kWeaveNameLengthError);
      }
    }
  }
  tbx_free_dialog(d);
  disable_main_menus(false);
  if (!accepted) return;
  // A name the user left as it was shown keeps its substitution marker.
  if (same_name(chosen, shown)) copy_name(marked, chosen);
  TbxHandle data = weave_to_resource(weave);
  if (!data) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  {
    ResFileScope scope(library);
    TbxHandle existing = find_named(kWeaveResourceType, chosen);
    if (existing && show_alert_style2(kReplaceWeaveAlert) == kReplaceAnswerKeep) {
      tbx_release_resource_memory(existing);
      tbx_free_handle(data);
      return;
    }
    // The weave it replaces goes only once the new one is in the file, so that a library that
    // cannot be written loses nothing.
    tbx_add_resource_to_file(data, kWeaveResourceType, unused_weave_id(1), chosen);
    bool saved = tbx_last_resource_result() == kTbxNoErr;
    if (saved) {
      tbx_save_resource(data);
      saved = tbx_last_resource_result() == kTbxNoErr;
      tbx_take_over_resource(data);
    }
    if (existing) {
      if (saved)
        detach_and_free_resource(existing);
      else
        tbx_release_resource_memory(existing);
    }
    tbx_flush_resource_file(library);
    if (!saved) {
      tbx_free_handle(data);
      error_alert(kWeaveNotSavedError);
      return;
    }
  }
  tbx_free_handle(data);
  copy_name(chosen, s.name);
  update_weave_icons();
  refresh_weave_selector();
  select_weave_by_name(chosen);
}

bool store_weave_in_library(bool only_if_present, const unsigned char* library, int16_t volume, uint32_t folder,
                            const unsigned char* weave, TbxHandle data) {
  if (!library || !weave) return false;
  PStr255 name = {}, weave_name = {};
  weaving_library_name_for_opening(library, name);
  copy_name(weave, weave_name);
  const WeavingLibraryState& s = weaving_library_state();
  const LibraryItemStore kind{kWeaveResourceType,   kWeaveIconType,          kWeaveLibraryFileType, kWeaveLibraryCreator,
                              kFirstStoredWeaveId,  kSubstitutableWeaveNames, &weave_library_item(), kWeaveLibraryContent,
                              kLibraryCannotOpenError, is_default_name,       s.name,                s.file,
                              s.volume,             s.folder};
  bool current = false;
  const bool stored = store_library_item(kind, only_if_present, name, volume, folder, weave_name, data, &current);
  // The selector lists a library's icons: a weave stored into the current library gets its
  // icon first, so that it shows and can be chosen.
  if (current) {
    update_weave_icons();
    refresh_weave_selector();
  }
  return stored;
}

void reload_weave_library() {
  update_weave_icons();
  refresh_weave_selector();
}

void refresh_workspace_weaves(bool rebuild) {
  refresh_library_group(CWeaveSelector::WorkspaceInstance(), weave_selector(), refresh_weave_selector, rebuild);
}

void close_weaving_library() {
  WeavingLibraryState& s = weaving_library_state();
  close_unless_shared(s.file);
  s.file = kNoResourceFile;
  weave_library_item().Close();
}
