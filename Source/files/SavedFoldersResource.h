// The remembered dialog folders as they are kept between runs ('SVSF' 0, 6404 bytes). Folder ids
// are handed out afresh by every run, so each folder is stored as its full path with a trailing
// separator, length-prefixed in a 256-byte field, all zero for no folder. The fields come in the
// order older files have them; the reserved ones are written zero and kept as they were read.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kSavedFoldersMarker = 0x57575757;
constexpr int32_t kSavedFoldersBytes = 6404;
constexpr int kStoredPathBytes = 256;
constexpr int kSavedListSlotCount = 11;

#pragma pack(push, 1)
struct SavedFoldersResource {
  uint32_t marker;
  unsigned char folder_1[kStoredPathBytes];
  unsigned char folder_2[kStoredPathBytes];
  unsigned char reserved_1[kStoredPathBytes];
  unsigned char folder_5[kStoredPathBytes];
  unsigned char folder_6[kStoredPathBytes];
  unsigned char folder_7[kStoredPathBytes];
  unsigned char folder_3[kStoredPathBytes];
  unsigned char folder_4[kStoredPathBytes];
  unsigned char reserved_2[6 * kStoredPathBytes];
  unsigned char list[kSavedListSlotCount][kStoredPathBytes];
};
#pragma pack(pop)
static_assert(sizeof(SavedFoldersResource) == kSavedFoldersBytes);
static_assert(offsetof(SavedFoldersResource, folder_3) == 1540);
static_assert(offsetof(SavedFoldersResource, list) == 3588);
