/*
 * Opens a resource file of named paths as the selection library, keeps one thumbnail per path in
 * it, and stores paths there or in another library. The contents manager holds the file number,
 * while a static record here holds name, volume and folder; open_selection_library sets both, and
 * store_path_in_library checks both to see whether the wanted library is the open one. Lookups
 * work on the toolbox's current file, so the code selects a file for a scope and then puts the
 * former one back.
 */
#include "selection/library/selection_library.h"

#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "content/contents_manager.h"
#include "Framework/CStringSubstitution.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_list.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

int16_t current_path_id = 0;
unsigned char current_path_name[64] = {};

namespace {

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;

struct OpenLibrary {
  unsigned char name[256] = {};
  int16_t volume = 0;
  uint32_t folder = 0;
};

OpenLibrary& library() {
  static OpenLibrary open;
  return open;
}

// Copies the length byte and the characters, so the target needs from[0] + 1 bytes: a name of 5
// characters takes 6, the longest takes 256.
void copy_pstring(const unsigned char* from, unsigned char* to) { std::memcpy(to, from, static_cast<size_t>(from[0]) + 1); }

bool same_pstring(const unsigned char* a, const unsigned char* b) { return tbx_pstr_equal(a, b) == 0; }

// The current resource file for the scope, the one before restored.
class CurrentResourceFile {
 public:
  // With -1 nothing is selected, but the current file is still saved and restored, so a scope can
  // enclose an open call that may change it.
  explicit CurrentResourceFile(int16_t ref) : saved_(tbx_selected_resource_file()) {
    if (ref != -1) tbx_select_resource_file(ref);
  }
  ~CurrentResourceFile() { tbx_select_resource_file(saved_); }
  CurrentResourceFile(const CurrentResourceFile&) = delete;
  CurrentResourceFile& operator=(const CurrentResourceFile&) = delete;

 private:
  int16_t saved_;
};

// A resource of the current file looked up without loading its data.
TbxHandle peek_in_current_file(uint32_t type, int16_t id) {
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  TbxHandle found = tbx_find_resource_in_current_file(type, id);
  tbx_set_resource_loading(loading ? 1 : 0);
  return found;
}

// Every path has its thumbnail under its own name; thumbnails without a path go, last first.
void keep_thumbnails(int16_t ref) {
  CurrentResourceFile current(ref);
  const bool loading = tbx_resource_loading();
  const int16_t paths = tbx_count_current_file_resources(kPathResourceType);
  for (int16_t i = 1; i <= paths; ++i) {
    // Loading is off for the lookup so that a path whose thumbnail already fits is passed over
    // without reading its data.
    tbx_set_resource_loading(0);
    TbxHandle path = tbx_find_resource_by_index_in_current_file(kPathResourceType, i);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!path) continue;
    int16_t id = 0;
    unsigned char name[256] = {};
    tbx_read_resource_info(path, &id, nullptr, name);
    TbxHandle thumbnail = peek_in_current_file(kThumbnailResourceType, id);
    if (thumbnail) {
      unsigned char thumbnail_name[256] = {};
      tbx_read_resource_info(thumbnail, nullptr, nullptr, thumbnail_name);
      // Path 1024 "Star" with thumbnail 1024 "Star" is left alone; if thumbnail 1024 is called
      // "Moon", it is removed and made again.
      if (same_pstring(name, thumbnail_name)) continue;
      detach_and_free_resource(thumbnail);
    }
    // make_path_thumbnail returns at once for a handle without data, so the data has to be loaded
    // first.
    tbx_load_resource_data(path);
    make_path_thumbnail(path);
  }
  // Counting down keeps the indexes still to come valid: with five thumbnails, removing number 4
  // leaves 1 to 3 where they were.
  for (int16_t i = tbx_count_current_file_resources(kThumbnailResourceType); i >= 1; --i) {
    tbx_set_resource_loading(0);
    TbxHandle thumbnail = tbx_find_resource_by_index_in_current_file(kThumbnailResourceType, i);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!thumbnail) continue;
    int16_t id = 0;
    tbx_read_resource_info(thumbnail, &id, nullptr, nullptr);
    // The id alone decides here, since the first pass dealt with the names. The path is released,
    // which also lets go of data loaded for a new thumbnail.
    if (TbxHandle path = peek_in_current_file(kPathResourceType, id))
      tbx_release_resource_memory(path);
    else
      detach_and_free_resource(thumbnail);
  }
  tbx_flush_resource_file(ref);
}

}  // namespace

const unsigned char* selection_library_name() { return library().name; }
int16_t selection_library_volume() { return library().volume; }
uint32_t selection_library_folder() { return library().folder; }
int16_t selection_library_res_file() { return ContentsManager::Instance()->SelectionLibrary().GetRefNum(); }

void library_name_for_script(const unsigned char* name, unsigned char* out) {
  unsigned char default_name[256] = {};
  ContentsManager::GetContentName(default_name, kSelectionLibraryContent, 0);
  // Index 0 gives the file name and 1 the script name. An empty default name matches nothing, so
  // name is then passed on as it is.
  if (default_name[0] && same_pstring(name, default_name))
    ContentsManager::GetContentName(out, kSelectionLibraryContent, 1);
  else
    copy_pstring(name, out);
}

void library_name_from_script(const unsigned char* name, unsigned char* out) {
  unsigned char script_name[256] = {};
  ContentsManager::GetContentName(script_name, kSelectionLibraryContent, 1);
  if (script_name[0] && same_pstring(name, script_name))
    ContentsManager::GetContentName(out, kSelectionLibraryContent, 0);
  else
    copy_pstring(name, out);
}

bool open_selection_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  if (!name) return false;
  int16_t ref = -1;
  {
    CurrentResourceFile current(-1);
    ref = open_resource_file(volume, folder, name, kReadWrite);
  }
  if (ref == kNoResourceFile) {
    CurrentResourceFile current(-1);
    ref = open_resource_file(volume, folder, name, kReadOnly);
  }
  BrisalContents& item = ContentsManager::Instance()->SelectionLibrary();
  if (ref == kNoResourceFile) {
    if (item.GetRefNum() == -1) error_alert_filled(kErrorMessageList, kLibraryOpenAlert, nullptr, nullptr, name);
    return false;
  }
  // From here on the file counts as open. Number, name, volume and folder have to change together,
  // because store_path_in_library compares the last three before it uses the number.
  item.SetRefNum(ref);
  OpenLibrary& open = library();
  copy_pstring(name, open.name);
  open.volume = volume;
  open.folder = folder;
  keep_thumbnails(ref);
  refresh_selection_list();
  return true;
}

bool store_path_in_library(bool look_only, const unsigned char* library_name, int16_t volume, uint32_t folder,
                           unsigned char* path_name, TbxHandle data) {
  if (!library_name || !path_name) return false;
  // The first pass looks for the name as given, the second for its marker. If "Oval" is absent and
  // has a marker, path_name becomes the marker and the search starts again; a name without a
  // marker goes on to be stored in the first pass.
  for (int attempt = 0; attempt < 2; ++attempt) {
    unsigned char name[256] = {};
    library_name_from_script(library_name, name);
    const OpenLibrary& open = library();
    const int16_t open_ref = selection_library_res_file();
    int16_t ref = -1;
    bool close_after = false;
    if (open_ref != -1 && open.volume == volume && open.folder == folder && same_pstring(open.name, name)) {
      ref = open_ref;
    } else {
      CurrentResourceFile current(-1);
      ref = open_resource_file(volume, folder, name, kReadWrite);
      if (ref == kNoResourceFile) {
        if (look_only) return false;
        create_resource_file(name, volume, folder, kSelectionLibraryType, kSelectionLibraryCreator, nullptr);
        ref = open_resource_file(volume, folder, name, kReadWrite);
        if (ref == kNoResourceFile) return false;
      }
      close_after = ref != open_ref;
    }
    // Closes the file on each way out, but only if this call opened it; the open library has to
    // outlive the call.
    auto finish = [&](bool result) {
      if (close_after) tbx_close_resource_file(ref);
      return result;
    };
    CurrentResourceFile current(ref);
    const bool loading = tbx_resource_loading();
    tbx_set_resource_loading(0);
    TbxHandle existing = tbx_find_named_resource_in_current_file(kPathResourceType, path_name);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (existing) {
      tbx_release_resource_memory(existing);
      return finish(true);
    }
    unsigned char marker[256] = {};
    if (attempt == 0 && CStringSubstitution::Instance()->MakeMarker(path_name, kPathNameMarkerList, marker) &&
        marker[0]) {
      copy_pstring(marker, path_name);
      finish(false);
      continue;
    }
    if (look_only || !data) return finish(false);
    // The layer hands out the lowest free id, so asking again would give the same one: the
    // search goes on from the first id a stored path may have.
    int32_t id = tbx_unused_resource_id_in_current_file(kPathResourceType);
    // If the layer offers 130, the search starts at 1024 and, with 1024 and 1025 taken, ends at
    // 1026. The id is 32 bits wide so that it can step past 32767 and show that none is free.
    if (id >= 0 && id < kFirstStoredPathId)
      for (id = kFirstStoredPathId; id <= 32767 && peek_in_current_file(kPathResourceType, static_cast<int16_t>(id)); ++id) {
      }
    if (id > 32767 || id == 0) return finish(false);
    const int32_t size = tbx_get_handle_size(data);
    TbxHandle stored = tbx_alloc_handle(size);
    if (!stored) return finish(false);
    std::memcpy(*stored, *data, static_cast<size_t>(size));
    tbx_add_resource_to_file(stored, kPathResourceType, static_cast<int16_t>(id), path_name);
    tbx_save_resource(stored);
    // This has to come before the handle is taken over, since the thumbnail reads its id and name
    // from the resource.
    make_path_thumbnail(stored);
    tbx_take_over_resource(stored);
    tbx_free_handle(stored);
    tbx_flush_resource_file(ref);
    const bool result = finish(true);
    flush_volume(volume);
    return result;
  }
  return false;
}
