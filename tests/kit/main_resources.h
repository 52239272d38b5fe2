// The program's main resource file held open in the resource chain while the object lives, as
// the program holds it for its whole run. Opening a file that is already open gives its reference
// again without counting the open, so a file that someone else held before is left to them.
#pragma once

#include <cstdint>

#include "app/files/resource_files.h"
#include "tbx_file_internal.h"
#include "tbx_resource.h"

namespace testkit {

class MainResources {
 public:
  MainResources()
      : held_before_(plat::tbx_resource_file_is_open(plat::tbx_posix_path(BRISAL_MAIN_RESOURCE_FILE))),
        ref_(open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1)) {}
  ~MainResources() {
    if (ref_ != kNoResourceFile && !held_before_) tbx_close_resource_file(ref_);
  }
  MainResources(const MainResources&) = delete;
  MainResources& operator=(const MainResources&) = delete;

  bool open() const { return ref_ != kNoResourceFile; }
  int16_t ref() const { return ref_; }

 private:
  bool held_before_;
  int16_t ref_;
};

}  // namespace testkit
