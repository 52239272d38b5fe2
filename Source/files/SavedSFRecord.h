// The remembered folders of the open and save dialogs for one run: the remembered folder, then
// 23 slots, each a folder id and the negated volume reference the folder look-ups return
// (0: not set). Between runs they are kept as paths (SavedFoldersResource).
#pragma once

#include <cstdint>

constexpr int kSavedFolderSlotCount = 23;

#pragma pack(push, 1)
struct SavedFolderSlot {
  uint32_t folder_id = 0;
  int16_t volume = 0;  // negated
};

struct SavedSFRecord {
  SavedFolderSlot remembered;
  SavedFolderSlot slots[kSavedFolderSlotCount];
};
#pragma pack(pop)
