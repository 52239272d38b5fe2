// The program's main resource file opened for a test from the copy the build makes beside the
// commands' tests: the alerts, message texts and string lists that the commands show.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

class MainResources {
 public:
  MainResources() : ref_(tbxtest::open_resource_file_copy("commands-", "main.rsr", BRISAL_COMMANDS_MAIN_FIXTURE, 1)) {}
  ~MainResources() {
    if (ref_ >= 0) tbx_close_resource_file(ref_);
  }
  MainResources(const MainResources&) = delete;
  MainResources& operator=(const MainResources&) = delete;
  int16_t ref() const { return ref_; }

 private:
  int16_t ref_ = -1;
};
