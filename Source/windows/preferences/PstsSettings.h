// The interface display settings kept as 'PSTS' 1 ("PSTS") in the content resource file: five
// switches of the document display and the colour drawn around the canvas. 16 bytes, the
// layout of the resource (the resource flipper swaps the five words and the colour).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PstsSettings {
  int16_t switches[4] = {1, 1, 1, 0};
  int16_t choice = 0;  // the two-way choice: 1 or 0
  uint8_t reserved[2] = {0, 0};
  uint32_t surround = 0x606060;  // 0x00RRGGBB
};
#pragma pack(pop)

static_assert(sizeof(PstsSettings) == 16);
