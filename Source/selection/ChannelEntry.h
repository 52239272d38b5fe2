// One row of a canvas's channel list, the list the Channels palette shows: the canvas's image,
// the current layer's layer mask, the current layer's mask channels and the canvas's mask
// channels, in that order. A block of the Toolbox layer, zeroed when made.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

class cruiser;
struct MaskChannel;

// Kinds, as the session records store them ("mask_type").
constexpr uint32_t kChannelEntryCanvas = 0;
constexpr uint32_t kChannelEntryLayer = 1;              // a layer row: the upkeep removes it, never makes it
constexpr uint32_t kChannelEntryCanvasMask = 2;         // a mask channel of the canvas
constexpr uint32_t kChannelEntryLayerMaskChannel = 3;   // a mask channel of the current layer
constexpr uint32_t kChannelEntryLayerMask = 4;          // the current layer's layer mask

struct ChannelEntry {
  ListNode link;
  uint32_t kind;
  uint8_t selected;
  unsigned char name[64];  // length-prefixed, at most 63 characters
  cruiser* owner;          // the canvas (kind 0) or the layer (kinds 3 and 4)
  MaskChannel* mask;       // kinds 2 to 4
};
