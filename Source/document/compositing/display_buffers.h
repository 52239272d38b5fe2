// The program-wide buffers of screen compositing that start-up makes once and the quit frees:
// the layer-compositing block with its four areas and table, and the display tile with the two
// 240 by 240 pixel maps over it.
#pragma once

#include <cstdint>

#include "TbxPixMap.h"
#include "Tiles/tile_constants.h"

constexpr uint32_t kCompositingBlockBytes = 0x40008;
constexpr uint32_t kCompositingAreaOffsets[4] = {0, 0x10000, 0x20004, 0x30008};
constexpr uint32_t kCompositingTableBytes = 65538;

// The rows through which the compositing row routines combine layers (document/layers/
// composited_rows): the layer row, the wet-paint row and the two depth rows end to end in one
// block, and the mask row.
struct CompositingBuffers {
  uint8_t* block = nullptr;
  uint8_t* area[4] = {};
  uint8_t* table = nullptr;
};
CompositingBuffers& composite_row_buffers();
// False (nothing kept) when an allocation is refused; buffers that exist are kept.
bool allocate_composite_row_buffers();
void free_compositing_buffers();

constexpr uint32_t kDisplayTileBytes = RIP::kTileBytes;

struct DisplayTile {
  uint32_t* pixels = nullptr;
  TbxPixMapHandle map = nullptr;       // the tile as the screen's pixel map
  TbxPixMapHandle maskMap = nullptr;   // the same pixels, for the masked copies
};
DisplayTile& display_tile();
bool init_display_tile();
void free_display_tiles();
