// The program's main resource file opened for a test from the copy the build makes beside the
// commands' tests: the alerts, message texts and string lists that the commands show.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

class MainResources {
 public:
  MainResources() {
    folder_ = tbxtest::test_folder("commands-");
    tbxtest::write_file(folder_ + "/main.rsr", tbxtest::read_file(BRISAL_COMMANDS_MAIN_FIXTURE));
    int16_t volume = 0;
    uint32_t id = 0;
    if (tbxtest::folder_location(folder_, &volume, &id)) ref_ = tbx_open_resource_file(volume, id, tbxtest::PStr("main.rsr"), 1);
  }
  ~MainResources() {
    if (ref_ >= 0) tbx_close_resource_file(ref_);
  }
  MainResources(const MainResources&) = delete;
  MainResources& operator=(const MainResources&) = delete;
  int16_t ref() const { return ref_; }

 private:
  std::string folder_;
  int16_t ref_ = -1;
};
