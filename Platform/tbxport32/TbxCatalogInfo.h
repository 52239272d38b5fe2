// Facts about a referenced file or folder; the caller asks for parts with selector bits and
// reads only those.
#pragma once

#include <cstdint>

constexpr uint32_t kTbxCatInfoNone = 0x0000;  // existence test only
constexpr uint32_t kTbxCatInfoNodeFlags = 0x0002;
constexpr uint32_t kTbxCatInfoVolume = 0x0004;
constexpr uint32_t kTbxCatInfoParentId = 0x0008;
constexpr uint32_t kTbxCatInfoNodeId = 0x0010;
constexpr uint32_t kTbxCatInfoDataSizes = 0x4000;

constexpr uint16_t kTbxNodeIsFolder = 0x0010;
constexpr uint32_t kTbxRootFolderId = 2;  // the root folder of every volume
constexpr uint32_t kTbxRootParentId = 1;  // the parent of a volume's root folder

struct TbxCatalogInfo {
  uint16_t nodeFlags = 0;
  int16_t volume = 0;
  uint32_t parentId = 0;
  uint32_t nodeId = 0;
  uint64_t dataLogicalSize = 0;
  uint64_t dataPhysicalSize = 0;
};
