// The classic file information of a file: its four-character type and creator.
#pragma once

#include <cstdint>

struct TbxFileInfo {
  uint32_t type = 0;
  uint32_t creator = 0;
  uint16_t finderFlags = 0;
};
