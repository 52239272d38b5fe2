// The attributes the layer commands keep on every entry of the layer stack: whether the item
// takes part in masking, the two masking flags, its opacity and the feather its friskets get.
#pragma once

#include <cstdint>

struct LayerAttributes {
  uint8_t image = 0;          // the item is an image layer whose masking flags apply
  uint8_t masking[2] = {0, 0};  // masking on; which of the two masking modes
  uint16_t opacity = 0xFFFF;  // 0xFFFF fully opaque
  int32_t feather = 0;        // 16.16 pixels, given to the item's friskets
};
