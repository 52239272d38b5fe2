/*
 * Checks that the compositing buffers and the display tile are laid out, reused and freed as
 * expected; both are shared state reached by reference, so each test frees what it allocated.
 */
#include <gtest/gtest.h>

#include "document/compositing/display_buffers.h"
#include "Tiles/tile_constants.h"

TEST(DisplayBuffers, TheCompositingBlockIsCutAtItsFourOffsetsAndMadeOnce) {
  ASSERT_TRUE(allocate_composite_row_buffers());
  CompositingBuffers& b = composite_row_buffers();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.area[i], b.block + kCompositingAreaOffsets[i]);
  ASSERT_NE(b.table, nullptr);
  b.area[3][kCompositingBlockBytes - kCompositingAreaOffsets[3] - 1] = 1;  // the block's last byte
  b.table[kCompositingTableBytes - 1] = 1;
  // Remembered so that a second allocation call can be shown to keep the same block.
  uint8_t* block = b.block;
  ASSERT_TRUE(allocate_composite_row_buffers());
  EXPECT_EQ(b.block, block);
  free_compositing_buffers();
  EXPECT_EQ(b.block, nullptr);
  EXPECT_EQ(b.table, nullptr);
}

TEST(DisplayBuffers, TheDisplayTileCarriesTwo240PixelMapsOverItsPixels) {
  ASSERT_TRUE(init_display_tile());
  DisplayTile& t = display_tile();
  ASSERT_NE(t.map, nullptr);
  ASSERT_NE(t.maskMap, nullptr);
  for (TbxPixMapHandle map : {t.map, t.maskMap}) {
    const TbxPixMap& m = **map;
    EXPECT_EQ(m.baseAddr, t.pixels);
    EXPECT_EQ(m.bounds.bottom - m.bounds.top, RIP::kTileSide);
    EXPECT_EQ(m.bounds.right - m.bounds.left, RIP::kTileSide);
    // The mask drops the top two bits of rowBytes, leaving the stride: 240 pixels of 4 bytes give
    // 960.
    EXPECT_EQ(m.rowBytes & 0x3FFF, RIP::kTileSide * 4);
    EXPECT_EQ(m.pixelSize, 32);
  }
  // The size is in bytes but pixels are 32-bit, so dividing by 4 indexes the last one.
  t.pixels[kDisplayTileBytes / 4 - 1] = 0xFFFFFFFFu;
  free_display_tiles();
  EXPECT_EQ(t.pixels, nullptr);
  EXPECT_EQ(t.map, nullptr);
  free_display_tiles();  // twice: nothing left to free
}
