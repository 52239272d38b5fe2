/*
 * Opens the user's copy of a default library, and finds, adds and cleans up named items in
 * resource-file libraries. The small helpers work on the current resource file, so the caller must
 * select the right one first. Lookups that need no data switch resource loading off and afterwards
 * put back the setting they found. store_library_item picks or creates the file, selects it, looks
 * the item up and adds it under a free id when it is lacking.
 */
#include "content/library_item_files.h"

#include "app/files/file_references.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/text/pstring_helpers.h"
#include "Framework/CStringSubstitution.h"
#include "content/contents_manager.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {
constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kResolveUserCopy = 3;
constexpr int16_t kStrokesContent = 17;
}  // namespace

bool open_library_item_file(BrisalContents& item, int16_t content_kind, int16_t cannot_open_error) {
  // A file number already set means the library is open, so repeated calls neither resolve nor
  // open it again.
  if (item.GetRefNum() != kNoResourceFile) return true;
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, content_kind, 0);
  if (name.Empty()) return false;
  ContentsManager* contents = ContentsManager::Instance();
  // A folder the caller has set is kept; the default content folder only fills an empty one.
  if (item.Folder().Empty()) item.SetFolder(contents->GetFolderPath(kDefaultContentFolder));
  if (item.Resolve(name, kResolveUserCopy, false) != 0) return false;
  TbxFileRef file{};
  FileLocation location;
  if (item.MakeFileRef(&file, name) != 0 || file_location_from_fsref(&file, &location) != kTbxNoErr) return false;
  ResFileScope keep(tbx_selected_resource_file());
  int16_t ref = open_resource_file(location.volume, location.parentId, location.name, kReadWrite);
  if (ref == kNoResourceFile) ref = open_resource_file(location.volume, location.parentId, location.name, kReadOnly);
  if (ref == kNoResourceFile) {
    error_alert(cannot_open_error);
    return false;
  }
  // From here on the early return at the top applies.
  item.SetRefNum(ref);
  item.Opened(ref, location.volume, location.parentId);
  return true;
}

TbxHandle find_named_resource_unloaded(uint32_t type, const unsigned char* name) {
  const bool loading = tbx_resource_loading();
  // With loading off, the lookup yields a handle without reading the item's data.
  tbx_set_resource_loading(0);
  TbxHandle found = tbx_find_named_resource_in_current_file(type, name);
  tbx_set_resource_loading(loading ? 1 : 0);
  return found;
}

int16_t unused_library_item_id(uint32_t item_type, uint32_t icon_type, int16_t lowest) {
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  // An item and its icon share one id, so an id counts as free only when neither type uses it.
  const auto taken = [&](int16_t id) {
    return tbx_find_resource_in_current_file(item_type, id) || tbx_find_resource_in_current_file(icon_type, id);
  };
  int16_t id = tbx_unused_resource_id_in_current_file(item_type);
  // The suggested id is free for the item type alone and may lie below the lowest. With lowest
  // 1000, a suggestion of 128 and ids 1000 and 1001 in use, the search gives 1002.
  if (id < lowest || taken(id)) {
    // The layer is not asked again and again: the first free id from the lowest one on.
    id = lowest;
    while (id < INT16_MAX && taken(id)) ++id;
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  return id;
}

bool add_library_resource(TbxHandle data, uint32_t type, int16_t id, const unsigned char* name) {
  tbx_add_resource_to_file(data, type, id, name);
  // The result is read before another resource call can replace it; on failure the block has not
  // been saved or taken over.
  if (tbx_last_resource_result() != kTbxNoErr) return false;
  // Saving comes first, while the block still belongs to the file; after the take-over it is an
  // ordinary block again.
  tbx_save_resource(data);
  tbx_take_over_resource(data);
  return true;
}

void remove_orphaned_icons(uint32_t item_type, uint32_t icon_type) {
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  // Counts down because removing an icon renumbers those after it: when number 3 of 5 goes, 4 and
  // 5 have been visited, and 1 and 2 keep their numbers.
  for (int16_t n = tbx_count_current_file_resources(icon_type); n >= 1; --n) {
    TbxHandle icon = tbx_find_resource_by_index_in_current_file(icon_type, n);
    if (!icon) continue;
    int16_t id = 0;
    tbx_read_resource_info(icon, &id, nullptr, nullptr);
    if (tbx_find_resource_in_current_file(item_type, id))
      tbx_release_resource_memory(icon);
    else
      detach_and_free_resource(icon);
  }
  tbx_set_resource_loading(loading ? 1 : 0);
}

bool store_library_item(const LibraryItemStore& kind, bool probe, const unsigned char* library, int16_t volume,
                        uint32_t folder, unsigned char* item, TbxHandle data, bool* added_to_open_library) {
  // Cleared first, so that each early return reports that nothing was added.
  if (added_to_open_library) *added_to_open_library = false;
  if (!library || !item) return false;
  PStr255 strokes = {};
  ContentsManager::GetContentName(strokes, kStrokesContent, 0);
  // Runs at most twice: first with the name as given, then with its marker if there is one. Each
  // round finds and opens the library anew, since the first closes what it opened.
  for (bool marker_tried = false;; marker_tried = true) {
    ResFileScope keep(tbx_selected_resource_file());
    int16_t ref = kNoResourceFile;
    // True when this call opened the file and so must close it; the default and the open library
    // stay open.
    bool separate = false;
    if (kind.is_default_name(library)) {
      if (open_library_item_file(*kind.default_item, kind.default_content, kind.cannot_open_error))
        ref = kind.default_item->GetRefNum();
    } else if (strokes[0] > 0 && pstring_equal(library, strokes)) {
      // The strokes library's file: opened here, as any other library file.
      ref = open_resource_file(volume, folder, library, kReadWrite);
      separate = ref != kNoResourceFile;
    } else if (kind.open_file != kNoResourceFile && pstring_equal(library, kind.open_name) &&
               volume == kind.open_volume && folder == kind.open_folder) {
      ref = kind.open_file;
    } else {
      ref = open_resource_file(volume, folder, library, kReadWrite);
      // If opening gives back the number of the open library, that file must not be closed here.
      separate = ref != kNoResourceFile && ref != kind.open_file;
    }
    if (ref == kNoResourceFile) {
      // A probe never creates a file: a library that cannot be opened simply does not hold the
      // item.
      if (probe) return false;
      if (create_resource_file(library, volume, folder, kind.file_type, kind.creator, nullptr) != kTbxNoErr) return false;
      ref = open_resource_file(volume, folder, library, kReadWrite);
      if (ref == kNoResourceFile) return false;
      separate = true;
    }
    const auto close = [&] {
      if (separate) tbx_close_resource_file(ref);
    };
    tbx_select_resource_file(ref);
    // An item already there is left as it is; the new data does not replace it.
    if (TbxHandle found = find_named_resource_unloaded(kind.item_type, item)) {
      tbx_release_resource_memory(found);
      close();
      return true;
    }
    PStr255 marker = {};
    CStringSubstitution* strings = CStringSubstitution::Instance();
    if (!marker_tried && strings && strings->MakeMarker(item, kind.marked_names, marker)) {
      // Written into the caller's buffer, so the marker remains there after the return, even when
      // a probe then fails to find it.
      pstring_copy(item, marker);
      close();
      continue;
    }
    if (probe || !data) {
      close();
      return false;
    }
    tbx_add_resource_to_file(data, kind.item_type, unused_library_item_id(kind.item_type, kind.icon_type, kind.first_id),
                             item);
    // Kept now, because the save and flush calls that follow may change the last result.
    const bool added = tbx_last_resource_result() == kTbxNoErr;
    if (added) {
      tbx_save_resource(data);
      // The block stays the caller's to free.
      tbx_take_over_resource(data);
    }
    // Flushed while the file is still open, as close() may end the use of ref.
    tbx_flush_resource_file(ref);
    if (added_to_open_library) *added_to_open_library = added && ref == kind.open_file;
    close();
    flush_volume(volume);
    return added;
  }
}
