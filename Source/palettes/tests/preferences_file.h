// A new preferences' resource file of the contents manager for one test: made in a folder of
// its own, opened, and handed to the contents manager; closed with the manager at the end.
#pragma once

#include <string>

#include "content/contents_manager.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

class PreferencesFile {
 public:
  explicit PreferencesFile(const char* prefix) : dir_(tbxtest::test_folder(prefix)) {
    int16_t volume = 0;
    uint32_t folder = 0;
    ref_ = tbxtest::open_new_resource_file(dir_, "Settings.rsr", 4, &volume, &folder);
    if (ref_ > 0) ContentsManager::Instance()->Preferences().Opened(ref_, volume, folder);
  }
  ~PreferencesFile() {
    delete_contents_manager();
    tbx_close_all_resource_files();
  }
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;
  int16_t ref() const { return ref_; }

 private:
  std::string dir_;
  int16_t ref_ = -1;
};
