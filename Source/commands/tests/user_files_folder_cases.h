#pragma once
// The starting folders of the dialogs for the person's own files (shortcut sets, custom
// palettes, look texts, old brush libraries to import, workspace archives): what the
// remembered folder holds against where the dialog should open.

#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "app/frame/startup.h"
#include "files/SavedSFRecord.h"
#include "files/saved_sf_state.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"

struct UserFilesFolderCase {
  const char* start;
  SavedFolderSlot remembered, expected;
};

// Nothing remembered and the program's own folder (here the temporary folder, set into the
// start-up globals, which the caller puts back) both open the documents folder; a folder the
// person chose stays.
inline std::vector<UserFilesFolderCase> user_files_folder_cases(StartupGlobals& g) {
  int16_t volume = 0;
  uint32_t folder = 0;
  EXPECT_EQ(tbx_find_special_folder(kTbxUserDomain, kTbxTemporaryFolder, true, &volume, &folder), 0);
  g.applicationVolume = volume;
  g.applicationFolderId = static_cast<int32_t>(folder);
  EXPECT_EQ(tbx_find_special_folder(kTbxUserDomain, kTbxPreferencesFolder, true, &volume, &folder), 0);
  const SavedFolderSlot chosen{folder, static_cast<int16_t>(-volume)};
  EXPECT_EQ(tbx_find_special_folder(kTbxUserDomain, kTbxDocumentsFolder, true, &volume, &folder), 0);
  const SavedFolderSlot documents{folder, static_cast<int16_t>(-volume)};
  return {
      {"unset", {}, documents},
      {"the program's folder", {static_cast<uint32_t>(g.applicationFolderId), static_cast<int16_t>(-g.applicationVolume)},
       documents},
      {"a folder the person chose", chosen, chosen},
  };
}

inline void remember_folder(const SavedFolderSlot& slot) {
  SavedSFState::Instance()->SetRemembered(static_cast<int16_t>(-slot.volume), slot.folder_id);
}

inline void expect_remembered_folder(const SavedFolderSlot& expected) {
  SavedSFState* state = SavedSFState::Instance();
  // The slots are packed: their fields are compared by value, never bound by reference.
  const uint32_t folder_id = state->Remembered().folder_id, expected_folder_id = expected.folder_id;
  const int16_t volume_now = state->Remembered().volume, expected_volume = expected.volume;
  EXPECT_EQ(folder_id, expected_folder_id);
  EXPECT_EQ(volume_now, expected_volume);
}

// Runs each named dialog, cancelled, from every starting case: it must open in the expected
// folder and leave that folder remembered.
inline void expect_dialogs_start_in_user_files_folder(
    const std::vector<std::pair<const char*, std::function<void()>>>& dialogs) {
  StartupGlobals& g = startup_globals();
  const StartupGlobals kept = g;
  int16_t dialog_volume = 0;
  uint32_t dialog_folder = 0;
  get_standard_dialog_folder(&dialog_volume, &dialog_folder);
  for (const auto& [name, run] : dialogs) {
    for (const UserFilesFolderCase& c : user_files_folder_cases(g)) {
      SCOPED_TRACE(std::string(name) + ", " + c.start);
      remember_folder(c.remembered);
      set_standard_dialog_folder(0, 0, 0);
      tbxtest_clear_answers();
      tbxtest_push_file_answer(2, "");  // cancelled
      run();
      EXPECT_EQ(tbxtest_pending_answers(), 0u);
      int16_t volume = 0;
      uint32_t folder = 0;
      get_standard_dialog_folder(&volume, &folder);
      const uint32_t expected_folder = c.expected.folder_id;
      const int16_t expected_volume = c.expected.volume;
      EXPECT_EQ(folder, expected_folder);
      EXPECT_EQ(volume, expected_volume);
      expect_remembered_folder(c.expected);
    }
  }
  set_standard_dialog_folder(dialog_volume, dialog_folder, 0);
  g = kept;
}
