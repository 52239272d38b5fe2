// One entry of the program's file-type table (72 bytes, the table closed by type 0).
#pragma once

#include <cstdint>

struct TbxFileTypeEntry {
  uint32_t type = 0;
  char extension[9] = {};         // upper case, NUL-padded
  char alternativeName[12] = {};
  char description[47] = {};
};

static_assert(sizeof(TbxFileTypeEntry) == 72);
