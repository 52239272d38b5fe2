// The documents handed to the program on its command line, as the app-files handle holds them:
// a header (message, count) followed by `count` entries.
#pragma once

#include <cstdint>

constexpr int16_t kTbxAppFilesOpen = 0;
constexpr int16_t kTbxAppFilesPrint = 1;

#pragma pack(push, 2)
struct TbxAppFilesHeader {
  int16_t message = kTbxAppFilesOpen;
  int16_t count = 0;
};

struct TbxAppFile {
  int16_t workingFolder = 0;  // for tbx_get_open_file_location
  uint32_t type = 0;
  int16_t version = 0;
  unsigned char name[256] = {};
};
#pragma pack(pop)

static_assert(sizeof(TbxAppFilesHeader) == 4);
static_assert(sizeof(TbxAppFile) == 264);
