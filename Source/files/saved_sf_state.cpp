#include "files/saved_sf_state.h"

#include <cstddef>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/files/folder_refs.h"
#include "files/SavedFoldersResource.h"

#include "QZFile.h"

#include "tbx_file.h"
#include "tbx_globals.h"
#include "TbxGlobalsTable.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

SavedSFState*& instance() {
  static SavedSFState* state = nullptr;
  return state;
}

constexpr int kKindSlots[10] = {19, 6, 16, 7, 18, 9, 8, 10, 20, 17};

// The stored folder, or the nearest folder above it that still exists; (0, 0) for an empty
// path, a drive that is neither fixed nor on the network, or when only the root is left.
FolderRef nearest_stored_folder(const unsigned char* stored) {
  FolderRef folder{};
  unsigned char path[256] = {};
  std::memcpy(path, stored, static_cast<size_t>(stored[0]) + 1);
  for (;;) {
    // A positive answer is the type of a drive that is not kept: no folder of it is restored.
    if (folder_ref_from_path(&folder, path) >= 0) return folder;
    size_t n = path[0];
    while (n > 0 && path[n] == static_cast<unsigned char>(TQZFile::fgSeparator)) --n;
    while (n > 0 && path[n] != static_cast<unsigned char>(TQZFile::fgSeparator)) --n;
    // Down to the root (or a drive's root): no folder the user chose is left to start in.
    if (n <= 1 || (n == 3 && path[2] == ':')) return FolderRef{};
    path[0] = static_cast<unsigned char>(n);
  }
}

// The slot the unset folders of the stored record fall back on: Reset gives it the documents
// folder and no dialog starts in it.
constexpr int kDefaultFolderSlot = 0;
// The stored record's eleven list folders: every slot above the seven stored first that a dialog
// starts in (the content folder, the content-library kinds and the slots of the other file
// dialogs) except 12 to 15, which the record has no room for.
constexpr int kListSlots[kSavedListSlotCount] = {8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22};

// Where each stored path lies and which slot it is. An empty first list folder leaves its slot
// as it was; every other field replaces its slot.
struct StoredFolderField {
  size_t offset;
  int slot;
  bool kept_when_empty;
};

constexpr size_t list_offset(int i) {
  return offsetof(SavedFoldersResource, list) + static_cast<size_t>(i) * kStoredPathBytes;
}

constexpr StoredFolderField kStoredFolderFields[] = {
    {offsetof(SavedFoldersResource, folder_1), 1, false},
    {offsetof(SavedFoldersResource, folder_2), 2, false},
    {offsetof(SavedFoldersResource, folder_5), 5, false},
    {offsetof(SavedFoldersResource, folder_6), 6, false},
    {offsetof(SavedFoldersResource, folder_7), 7, false},
    {offsetof(SavedFoldersResource, folder_3), 3, false},
    {offsetof(SavedFoldersResource, folder_4), 4, false},
    {list_offset(0), kListSlots[0], true},
    {list_offset(1), kListSlots[1], false},
    {list_offset(2), kListSlots[2], false},
    {list_offset(3), kListSlots[3], false},
    {list_offset(4), kListSlots[4], false},
    {list_offset(5), kListSlots[5], false},
    {list_offset(6), kListSlots[6], false},
    {list_offset(7), kListSlots[7], false},
    {list_offset(8), kListSlots[8], false},
    {list_offset(9), kListSlots[9], false},
    {list_offset(10), kListSlots[10], false},
};

SavedFolderSlot slot_of(int16_t volume, uint32_t folder) {
  return SavedFolderSlot{folder, static_cast<int16_t>(-volume)};
}

}  // namespace

SavedSFState* SavedSFState::Instance() {
  if (!instance()) instance() = new SavedSFState();
  return instance();
}

void SavedSFState::Reset(int16_t content_volume, uint32_t content_folder) {
  SavedFolderSlot content = slot_of(content_volume, content_folder);
  SavedFolderSlot documents = content;
  int16_t volume = 0;
  uint32_t folder = 0;
  // Made when missing (a new account has none yet): a slot naming a folder that does not exist
  // is stored empty at quit and the dialogs would start nowhere in particular.
  if (tbx_find_special_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &volume, &folder) == 0)
    documents = slot_of(volume, folder);
  for (int i = 0; i < kSavedFolderSlotCount; ++i)
    record_.slots[i] = i == kContentFolderSlot ? content : documents;
}

void SavedSFState::LoadFolders() {
  TbxHandle stored = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (stored) {
    tbx_load_resource_data(stored);
    const auto* resource = reinterpret_cast<const SavedFoldersResource*>(*stored);
    if (resource && tbx_resource_data_size(stored) >= 4 && resource->marker != kSavedFoldersMarker) {
      // Not ours: taken out so that the quit writes a sound one in its place.
      detach_and_free_resource(stored);
    } else {
      // A record cut short is left alone, slots and all: reading it would run past its end, and
      // the quit writes it whole again.
      if (resource && tbx_resource_data_size(stored) >= kSavedFoldersBytes) {
        for (const StoredFolderField& field : kStoredFolderFields) {
          const unsigned char* path = reinterpret_cast<const unsigned char*>(resource) + field.offset;
          if (field.kept_when_empty && path[0] == 0) continue;
          // A folder on a drive that may not be there comes back unset. One that is gone comes
          // back as the nearest folder above it that is still there: unset, the dialog would
          // start in the program's own cache folder, where a saved picture is easily lost.
          const FolderRef folder = nearest_stored_folder(path);
          record_.slots[field.slot] = SavedFolderSlot{folder.folderId, folder.volume};
        }
      }
      tbx_release_resource_memory(stored);
    }
  }
  for (int slot : {5, kListSlots[2]})
    if (record_.slots[slot].volume == 0) record_.slots[slot] = record_.slots[kDefaultFolderSlot];
}

bool SavedSFState::SaveFolders() const {
  TbxHandle stored = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (stored) {
    tbx_load_resource_data(stored);
    if (!*stored) return false;
    if (tbx_resource_data_size(stored) != kSavedFoldersBytes || tbx_get_handle_size(stored) != kSavedFoldersBytes) {
      const int32_t before = tbx_get_handle_size(stored);
      tbx_set_handle_size(stored, kSavedFoldersBytes);
      if (tbx_get_handle_size(stored) != kSavedFoldersBytes) return false;
      // What a shorter record did not hold is reserved space: zero, as in a new one.
      if (before >= 0 && before < kSavedFoldersBytes)
        std::memset(*stored + before, 0, static_cast<size_t>(kSavedFoldersBytes - before));
    }
  } else {
    stored = tbx_alloc_handle(kSavedFoldersBytes);
    if (!stored) return false;
    std::memset(*stored, 0, kSavedFoldersBytes);
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(stored, kSavedSFResourceType, kSavedSFResourceId, kNoName);
    if (tbx_last_resource_result() != 0) {
      tbx_free_handle(stored);
      return false;
    }
  }
  auto* resource = reinterpret_cast<SavedFoldersResource*>(*stored);
  resource->marker = kSavedFoldersMarker;
  for (const StoredFolderField& field : kStoredFolderFields) {
    const SavedFolderSlot& slot = record_.slots[field.slot];
    const FolderRef folder{slot.folder_id, slot.volume};
    folder_path_from_ref(&folder, reinterpret_cast<unsigned char*>(resource) + field.offset);
  }
  tbx_mark_resource_changed(stored);
  tbx_save_resource(stored);
  tbx_release_resource_memory(stored);
  return true;
}

void SavedSFState::SetRemembered(int16_t volume, uint32_t folder_id) {
  record_.remembered = slot_of(volume, folder_id);
}

SavedFolderSlot* SavedSFState::Folder(int kind) {
  if (kind < 1 || kind > 10) return nullptr;
  return &record_.slots[kKindSlots[kind - 1]];
}

void init_saved_sf_state(int16_t application_volume, uint32_t application_folder) {
  SavedSFState* state = SavedSFState::Instance();
  state->Reset(application_volume, application_folder);
  state->LoadFolders();
  state->SetRemembered(application_volume, application_folder);
}

SavedSFState* saved_sf_state() { return instance(); }

bool release_saved_sf_state() {
  delete instance();
  instance() = nullptr;
  return true;
}

void get_standard_dialog_folder(int16_t* volume, uint32_t* folder_id) {
  TbxGlobalsTable* g = tbx_program_globals();
  if (volume) *volume = g && g->dialogFolderVolume ? *g->dialogFolderVolume : 0;
  if (folder_id) *folder_id = g && g->dialogFolderId ? *g->dialogFolderId : 0;
}

void set_standard_dialog_folder(int16_t volume, uint32_t folder_id, int32_t) {
  TbxGlobalsTable* g = tbx_program_globals();
  if (g && g->dialogFolderVolume) *g->dialogFolderVolume = volume;
  if (g && g->dialogFolderId) *g->dialogFolderId = folder_id;
}
