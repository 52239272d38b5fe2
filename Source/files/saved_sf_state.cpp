#include "files/saved_sf_state.h"

#include <cstring>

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
  // Named, not made: the folder comes into being when something is saved there.
  if (tbx_locate_special_folder(kTbxUserDomain, kTbxDocumentsFolder, &volume, &folder) == 0)
    documents = slot_of(volume, folder);
  for (int i = 0; i < kSavedFolderSlotCount; ++i)
    record_.slots[i] = i == kContentFolderSlot ? content : documents;
}

bool SavedSFState::Load() {
  TbxHandle stored = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (!stored) return false;
  tbx_load_resource_data(stored);
  bool fits = *stored && tbx_resource_data_size(stored) == kSavedSFRecordBytes;
  if (fits) std::memcpy(&record_, *stored, sizeof record_);
  tbx_release_resource_memory(stored);
  return fits;
}

bool SavedSFState::Write() const {
  TbxHandle stored = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  if (stored) {
    tbx_load_resource_data(stored);
    if (!*stored) return false;
    if (tbx_resource_data_size(stored) != kSavedSFRecordBytes ||
        tbx_get_handle_size(stored) != kSavedSFRecordBytes) {
      tbx_set_handle_size(stored, kSavedSFRecordBytes);
      if (tbx_get_handle_size(stored) != kSavedSFRecordBytes) return false;
    }
    std::memcpy(*stored, &record_, sizeof record_);
    tbx_mark_resource_changed(stored);
  } else {
    stored = tbx_alloc_handle(kSavedSFRecordBytes);
    if (!stored) return false;
    std::memcpy(*stored, &record_, sizeof record_);
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(stored, kSavedSFResourceType, kSavedSFResourceId, kNoName);
    if (tbx_last_resource_result() != 0) {
      tbx_free_handle(stored);
      return false;
    }
  }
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
  state->Load();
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
