// One mounted volume as the volume iterator lists it.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

struct TQZVolumeInfo {
  TQZStringUTF8 name;       // the mount point
  bool readOnly = false;    // the three exclusion flags
  bool removable = false;
  bool remote = false;
  uint64_t freeBytes = 0;   // what this process may still write there
};
