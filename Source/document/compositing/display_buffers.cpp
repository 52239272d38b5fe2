/*
 * Allocates and frees two process-wide sets of compositing memory: a zeroed block and table with
 * four areas, and one tile of 32-bit pixels seen through two pixmaps. Each set is built whole or
 * not at all, so a repeated call returns true at once. Pointers taken from either set die with its
 * free call.
 */
#include "document/compositing/display_buffers.h"

#include <new>

#include "tbx_port.h"
#include "Tiles/tile_constants.h"

namespace {

constexpr uint16_t kRowBytesFlag = 0x8000;

TbxPixMapHandle pixmap_over(uint32_t* pixels) {
  TbxPixMapHandle map = tbx_new_pixmap();
  if (!map || !*map) return nullptr;
  TbxPixMap& m = **map;
  m.baseAddr = pixels;
  m.bounds = ShortRect{0, 0, RIP::kTileSide, RIP::kTileSide};
  // The top bit carries the flag, so the byte count must stay below 0x8000.
  m.rowBytes = static_cast<uint16_t>(RIP::kTileSide * 4) | kRowBytesFlag;
  m.rowBytesLong = RIP::kTileSide * 4;
  m.pixelType = kTbxPixelTypeDirect;
  m.pixelSize = 32;
  m.cmpCount = 4;
  m.cmpSize = 8;
  return map;
}

}  // namespace

CompositingBuffers& composite_row_buffers() {
  static CompositingBuffers buffers;
  return buffers;
}

bool allocate_composite_row_buffers() {
  CompositingBuffers& b = composite_row_buffers();
  if (b.block && b.table) return true;
  uint8_t* block = new (std::nothrow) uint8_t[kCompositingBlockBytes]();
  uint8_t* table = block ? new (std::nothrow) uint8_t[kCompositingTableBytes]() : nullptr;
  if (!block || !table) {
    // If only the table failed, the block goes back here; the shared struct is still untouched.
    delete[] block;
    return false;
  }
  b.block = block;
  b.table = table;
  // The areas point into the block and are never freed separately.
  for (int i = 0; i < 4; ++i) b.area[i] = block + kCompositingAreaOffsets[i];
  return true;
}

void free_compositing_buffers() {
  CompositingBuffers& b = composite_row_buffers();
  delete[] b.block;
  delete[] b.table;
  b = CompositingBuffers{};
}

DisplayTile& display_tile() {
  static DisplayTile tile;
  return tile;
}

bool init_display_tile() {
  DisplayTile& t = display_tile();
  if (t.pixels) return true;
  t.pixels = new (std::nothrow) uint32_t[kDisplayTileBytes / 4]();
  if (!t.pixels) return false;
  t.map = pixmap_over(t.pixels);
  t.maskMap = pixmap_over(t.pixels);
  if (!t.map || !t.maskMap) {
    // Also drops the pixels, since the early return above takes non-null pixels to mean both maps
    // exist.
    free_display_tiles();
    return false;
  }
  return true;
}

void free_display_tiles() {
  DisplayTile& t = display_tile();
  if (t.map) tbx_free_pixmap(t.map);
  if (t.maskMap) tbx_free_pixmap(t.maskMap);
  delete[] t.pixels;
  t = DisplayTile{};
}
