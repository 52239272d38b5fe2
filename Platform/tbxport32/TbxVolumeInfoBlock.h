// Parameter block of the volume calls (information and flush).
#pragma once

#include <cstdint>

constexpr uint16_t kTbxVolumeLocked = 0x0080;

struct TbxVolumeInfoBlock {
  int16_t result = 0;
  unsigned char* name = nullptr;  // receives the volume's name (length-prefixed) when set
  int16_t volume = 0;
  uint16_t attributes = 0;
  uint64_t writableBytes = 0;  // 0 when nothing can be written there
  uint64_t freeBytes = 0;
};
