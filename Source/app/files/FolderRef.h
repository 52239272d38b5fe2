// The remembered folder of one kind of file, kept in the preferences: the folder identifier,
// then the volume reference stored negated (0: nothing remembered). 6 bytes as stored.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
struct FolderRef {
  uint32_t folderId = 0;
  int16_t volume = 0;  // negated
};
#pragma pack(pop)

static_assert(sizeof(FolderRef) == 6);
