// The contents manager: the program-wide owner of the user's content files. Of them this build
// keeps the preference resource file, where the preference records, the undo levels, the saved
// file-dialog state and the current grid are stored between runs. Interface thread only.
#pragma once

#include <cstdint>

#include "content/BrisalContents.h"
#include "tbx_basics.h"

constexpr const char* kPreferenceFileName = "Brisal Preferences";
constexpr uint32_t kPreferenceFileType = fourcc("BPRF");
constexpr uint32_t kContentsCreator = fourcc("VOV1");
// The start-up mode the user picks to start again from the default settings.
constexpr int16_t kRestoreDefaultsStartupMode = 1;

class ContentsManager {
 public:
  // Created on first use; null again after delete_contents_manager.
  static ContentsManager* Instance();

  // Finds the user's preference folder (making it when missing) and opens the preference file
  // there, made empty first when the start-up mode asks for the default settings. The current
  // resource file stays current. 0 on success, else the layer's result.
  int16_t Startup(int16_t application_resource_file, int16_t startup_mode);

  BrisalContents& Preferences() { return preferences_; }
  int16_t ApplicationResourceFile() const { return application_resource_file_; }
  int16_t StartupMode() const { return startup_mode_; }

  ~ContentsManager();

 private:
  ContentsManager() = default;
  friend bool delete_contents_manager();

  BrisalContents preferences_;
  int16_t application_resource_file_ = -1;
  int16_t startup_mode_ = 2;
};

// The contents manager's preference resource file, -1 before its start-up succeeded.
int16_t preference_resource_file();
// Closes the contents manager's files and deletes it; true also when there was none.
bool delete_contents_manager();
