// What TQZFile::GetFileInfo reports and SetFileInfo stores.
#pragma once

#include <cstdint>

struct TQZFileInfo {
  uint32_t type = 0;     // four-character code, first character in the high byte; 0 = none
  uint32_t creator = 0;
  int64_t created = 0;   // seconds since 1970-01-01 UTC
  int64_t modified = 0;
};
