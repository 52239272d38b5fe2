/*
 * Answers and updates the folder for the user's file dialogs through the one SavedSFState; without
 * that state the query gives a default FolderRef and the update does nothing.
 */
#include "commands/user_files_folder.h"

#include "app/frame/startup.h"
#include "files/saved_sf_state.h"
#include "tbx_file.h"

FolderRef user_files_folder() {
  FolderRef folder;
  SavedSFState* state = SavedSFState::Instance();
  if (!state) return folder;
  const SavedFolderSlot& remembered = state->Remembered();
  const StartupGlobals& g = startup_globals();
  const bool program_folder = remembered.folder_id == static_cast<uint32_t>(g.applicationFolderId) &&
                              remembered.volume == -g.applicationVolume;
  int16_t volume = 0;
  uint32_t documents = 0;
  // When the lookup fails the slot is not written, so the query still answers the unset or program
  // folder remembered before.
  if ((remembered.folder_id == 0 || program_folder) &&
      tbx_find_special_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &volume, &documents) == 0)
    state->SetRemembered(volume, documents);
  folder.folderId = state->Remembered().folder_id;
  folder.volume = state->Remembered().volume;
  return folder;
}

void remember_user_files_folder(const FolderRef& folder) {
  if (SavedSFState* state = SavedSFState::Instance()) state->SetRemembered(static_cast<int16_t>(-folder.volume), folder.folderId);
}
