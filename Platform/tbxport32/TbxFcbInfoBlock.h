// The file-control block query: the location of an open file (data fork or resource file).
#pragma once

#include <cstdint>

struct TbxFcbInfoBlock {
  int16_t result = 0;
  unsigned char* name = nullptr;  // receives the file's name as a length-prefixed string when set
  int16_t refNum = 0;
  int16_t volume = 0;
  uint32_t parentId = 0;
  int32_t endOfFile = 0;
  int8_t permission = 0;
};
