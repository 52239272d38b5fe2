// The entries of a canvas's mosaic tile list: each tile is linked through its first two words,
// names its data (the tile's outline bounds in 16.16 canvas coordinates) and carries its colour.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "QZLongRect.h"

struct MosaicTileData {
  LongRect bounds;  // 16.16 fixed point
};

struct MosaicTile {
  ListNode link;
  MosaicTileData* data = nullptr;  // owned
  uint32_t colour = 0;             // 0x00RRGGBB
};

MosaicTile* new_mosaic_tile(const LongRect& bounds, uint32_t colour);
// Gives a tile that no list holds back, data and all.
void free_mosaic_tile(MosaicTile* tile);
inline MosaicTile* mosaic_tile_from_link(ListNode* node) {
  return reinterpret_cast<MosaicTile*>(node);
}
