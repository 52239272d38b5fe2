// Parameter block of the folder look-up calls that turn a native folder path into the layer's
// (volume, folder id) pair: begin, name the path, get the information, end.
#pragma once

#include <cstdint>

struct TbxFolderLookupBlock {
  int16_t result = 0;
  const char* path = nullptr;  // NUL-terminated native path, system code page
  int16_t volume = 0;
  uint32_t folderId = 0;
  bool begun = false;
  bool named = false;
};
