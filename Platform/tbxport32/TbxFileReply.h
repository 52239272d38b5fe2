// The reply record of a chosen or resolved file: what file dialogs answer and what a dropped
// file resolves to. Byte layout as the program reads it.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
struct TbxFileReply {
  uint8_t good = 0;  // non-zero: confirmed / resolved
  uint8_t copy = 0;
  uint32_t type = 0;             // at 2
  int16_t workingFolder = 0;     // at 6: a reference for tbx_get_open_file_location
  int16_t version = 0;           // at 8
  unsigned char name[256] = {};  // at 10
  uint8_t reserved[2] = {};
};
#pragma pack(pop)

static_assert(sizeof(TbxFileReply) == 268);
