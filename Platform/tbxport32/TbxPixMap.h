// A pixel map: 32-bit direct pixels (0x00RRGGBB words: bytes B, G, R, X in memory) or 8-bit
// and 1-bit indexed pixels. Rows are rowBytes & 0x3FFF bytes apart, or rowBytesLong when that
// is set (rows wider than the 14-bit field holds). Pixel (x, y) of the bounds is at row
// y - bounds.top, column x - bounds.left.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxColorTable.h"

constexpr int16_t kTbxPixelTypeIndexed = 0;
constexpr int16_t kTbxPixelTypeDirect = 16;

struct TbxPixMap {
  void* baseAddr = nullptr;
  uint16_t rowBytes = 0;  // with kTbxPixMapFlag
  ShortRect bounds;
  int16_t pmVersion = 0;
  int16_t packType = 0;
  int32_t packSize = 0;
  int32_t hRes = 72 << 16;
  int32_t vRes = 72 << 16;
  int16_t pixelType = kTbxPixelTypeDirect;
  int16_t pixelSize = 32;
  int16_t cmpCount = 3;
  int16_t cmpSize = 8;
  int32_t planeBytes = 0;
  TbxCTabHandle pmTable = nullptr;
  uint32_t rowBytesLong = 0;
};

using TbxPixMapHandle = TbxPixMap**;
