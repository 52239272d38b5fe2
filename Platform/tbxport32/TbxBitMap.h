// A bit map: the first three fields of every pixel map. A rowBytes without the pixel-map flag
// (0x8000) is a one-bit map.
#pragma once

#include <cstdint>

#include "ShortRect.h"

constexpr uint16_t kTbxPixMapFlag = 0x8000;
constexpr uint16_t kTbxRowBytesMask = 0x3FFF;

struct TbxBitMap {
  void* baseAddr = nullptr;
  uint16_t rowBytes = 0;
  ShortRect bounds;
};
