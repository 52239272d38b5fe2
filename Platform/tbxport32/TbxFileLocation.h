// A file named the classic way: volume, parent folder and name. Stored in program records and
// preferences, so the 70-byte packed layout is kept exactly.
#pragma once

#include <cstdint>

constexpr int kTbxFileLocationNameMax = 63;

#pragma pack(push, 1)
struct FileLocation {
  int16_t volume = 0;
  uint32_t parentId = 0;        // unaligned in the stored layout
  unsigned char name[64] = {};  // length byte, then at most 63 bytes (system code page)
};
#pragma pack(pop)

static_assert(sizeof(FileLocation) == 70);
