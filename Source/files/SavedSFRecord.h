// The remembered folders of the open and save dialogs as stored ('SVSF' 0, 6404 bytes): the
// remembered folder, then 23 slots, each a folder id and the negated volume reference the
// folder look-ups return (0: not set); the rest of the stored record is kept as it was read.
#pragma once

#include <cstdint>

constexpr int kSavedFolderSlotCount = 23;
constexpr int32_t kSavedSFRecordBytes = 6404;

#pragma pack(push, 1)
struct SavedFolderSlot {
  uint32_t folder_id = 0;
  int16_t volume = 0;  // negated
};

struct SavedSFRecord {
  SavedFolderSlot remembered;
  SavedFolderSlot slots[kSavedFolderSlotCount];
  uint8_t kept[kSavedSFRecordBytes - (kSavedFolderSlotCount + 1) * sizeof(SavedFolderSlot)] = {};
};
#pragma pack(pop)
static_assert(sizeof(SavedSFRecord) == kSavedSFRecordBytes);
