// The attributes the layer commands keep on every entry of the layer stack: whether the item
// carries transparency its masking flags act on, the two masking flags, its opacity and the
// feather its friskets get.
#pragma once

#include <cstdint>

struct LayerAttributes {
  uint8_t mask_present = 0;   // the item's pixels carry a transparency the masking flags apply to
  uint8_t mask_enabled = 0;   // the transparency byte is used
  uint8_t mask_inverted = 0;  // the transparency byte is read inverted
  uint16_t opacity = 0xFFFF;  // 0xFFFF fully opaque
  int32_t feather = 0;        // 16.16 pixels, given to the item's friskets
};
