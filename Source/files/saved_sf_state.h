// The remembered start folders of the open, save and content-library dialogs, kept for the run
// and stored as paths among the preference resources. Interface thread only.
#pragma once

#include <cstdint>

#include "files/SavedSFRecord.h"
#include "tbx_basics.h"

constexpr uint32_t kSavedSFResourceType = fourcc("SVSF");
constexpr int16_t kSavedSFResourceId = 0;
// The slot that starts in the program's content folder rather than the documents folder.
constexpr int kContentFolderSlot = 11;

class SavedSFState {
 public:
  // Created zero-filled on first use; null again after release_saved_sf_state.
  static SavedSFState* Instance();

  // Every slot to the user's documents folder except the content slot, which gets the content
  // folder; every slot to the content folder when there is no documents folder. Volumes are
  // given as the layer reports them and kept negated.
  void Reset(int16_t content_volume, uint32_t content_folder);
  // The folders stored in the current resource file by the last run replace the slots they
  // name; a folder that is gone comes back unset. A stored record that is not ours is removed,
  // one cut short is ignored; either way the slots stay. Slot 5 and slot 10 then fall back on
  // slot 0 when unset.
  void LoadFolders();
  // Stores the folders as paths in 'SVSF' 0 of the current resource file (the caller flushes
  // it); false when it cannot be stored, the file then unchanged.
  bool SaveFolders() const;

  void SetRemembered(int16_t volume, uint32_t folder_id);
  const SavedFolderSlot& Remembered() const { return record_.remembered; }
  const SavedFolderSlot& Slot(int index) const { return record_.slots[index]; }
  SavedFolderSlot& Slot(int index) { return record_.slots[index]; }
  // The slot of a content-library kind (1 to 10), null for any other kind.
  SavedFolderSlot* Folder(int kind);

 private:
  SavedSFState() = default;
  friend bool release_saved_sf_state();
  SavedSFRecord record_{};
};

// At start-up: creates the state, resets it, takes the stored folders over it and remembers the
// program's folder.
void init_saved_sf_state(int16_t application_volume, uint32_t application_folder);
// The state when it was created, else null (nothing is created).
SavedSFState* saved_sf_state();
// Deletes the state; true also when there was none.
bool release_saved_sf_state();

// The current folder of the standard file dialogs as the program globals keep it (volume
// negated), and setting it so; the third argument of the setter is not used.
void get_standard_dialog_folder(int16_t* volume, uint32_t* folder_id);
void set_standard_dialog_folder(int16_t volume, uint32_t folder_id, int32_t unused = 0);
