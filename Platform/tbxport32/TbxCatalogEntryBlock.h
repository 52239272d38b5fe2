// Parameter block of the indexed catalogue call: the index-th entry (from 1) of a folder.
#pragma once

#include <cstdint>

#include "TbxCatalogInfo.h"

struct TbxCatalogEntryBlock {
  int16_t result = 0;
  unsigned char* name = nullptr;  // receives the entry's name (length-prefixed, 256 bytes)
  int16_t volume = 0;
  uint32_t folderId = 0;  // the folder listed
  int16_t index = 0;
  uint16_t nodeFlags = 0;  // kTbxNodeIsFolder for a folder
  uint32_t nodeId = 0;
  uint32_t type = 0;  // four-character type of a file, 0 for a folder
  uint32_t creator = 0;
  uint64_t dataSize = 0;
};
