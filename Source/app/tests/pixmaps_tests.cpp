/*
 * Pins down the exact record fields that the pixel-map functions produce: 32-bit direct maps,
 * 8-bit grey maps, headers without pixels, and the offscreen device. Most tests build a map, read
 * its record through the double-dereferenced handle, then dispose of it. A header starts with a
 * null baseAddr and gets its pixels later from a separate set call. Disposal also frees the block
 * baseAddr points to, so a test that lends its own memory must detach it first.
 */
#include <gtest/gtest.h>

#include "app/graphics/pixmaps.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxBitMap.h"

namespace {

// Expected values for one map size. row_bytes includes the 0x8000 flag, and row_bytes_long stays 0
// unless the row is too wide for the short field.
struct DirectCase {
  int16_t height, width;
  uint16_t row_bytes;
  uint32_t row_bytes_long;
};

class DirectMapSizes : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectMapSizes, OwnBlockWithRowBytesFlagAndNoColourTable) {
  const DirectCase c = GetParam();
  TbxPixMapHandle map = new_pixmap32(c.height, c.width);
  ASSERT_NE(map, nullptr);
  const TbxPixMap& m = **map;
  EXPECT_EQ(m.rowBytes, c.row_bytes);
  EXPECT_EQ(m.rowBytesLong, c.row_bytes_long);
  EXPECT_EQ(m.bounds.top, 0);
  EXPECT_EQ(m.bounds.left, 0);
  EXPECT_EQ(m.bounds.bottom, c.height);
  EXPECT_EQ(m.bounds.right, c.width);
  EXPECT_EQ(m.pixelType, kTbxPixelTypeDirect);
  EXPECT_EQ(m.pixelSize, 32);
  EXPECT_EQ(m.cmpCount, 3);
  EXPECT_EQ(m.cmpSize, 8);
  EXPECT_EQ(m.pmTable, nullptr);
  ASSERT_NE(m.baseAddr, nullptr);
  // The whole block is writable.
  auto* pixels = static_cast<uint32_t*>(m.baseAddr);
  // Rows are packed at four bytes per pixel, so the 10 by 100 case writes index 999, its last
  // pixel.
  pixels[int32_t(c.height) * c.width - 1] = 0x00123456;
  dispose_pixmap32(map);
}

// A width of 100 gives 400 bytes, 0x190, or 0x8190 with the flag. A width of 5000 gives 20000
// bytes, above the 14-bit limit of 16383, so the count also appears in rowBytesLong.
INSTANTIATE_TEST_SUITE_P(Widths, DirectMapSizes,
                         testing::Values(DirectCase{10, 100, 0x8190, 0}, DirectCase{1, 1, 0x8004, 0},
                                         // Wider than the 14-bit field: the layer steps by the long count.
                                         DirectCase{2, 5000, uint16_t(0x8000 | (20000 & 0x7FFF)), 20000}));

TEST(DirectMaps, HeaderHasNoPixelsAndFourComponents) {
  TbxPixMapHandle map = new_pixmap32_header();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ((*map)->baseAddr, nullptr);
  EXPECT_EQ((*map)->rowBytes, 0x8000);
  EXPECT_EQ((*map)->cmpCount, 4);
  EXPECT_EQ((*map)->bounds.bottom, 0);
  EXPECT_EQ((*map)->bounds.right, 0);
  EXPECT_EQ((*map)->pmTable, nullptr);

  // The block must come from the layer's allocator because the map's disposal frees it.
  uint32_t* block = reinterpret_cast<uint32_t*>(tbx_alloc_block(3 * 7 * 4));
  TbxPixMap* record = set_pixmap32_bits(map, 3, 7, block);
  EXPECT_EQ(record, *map);
  EXPECT_EQ(record->baseAddr, block);
  EXPECT_EQ(record->rowBytes, 0x8000 | 28);
  EXPECT_EQ(record->bounds.bottom, 3);
  EXPECT_EQ(record->bounds.right, 7);

  // The new bounds need 2 * 9 * 4 = 72 bytes, which still fit in the 84-byte block allocated
  // above.
  set_pixmap32_bounds(map, 2, 9);
  EXPECT_EQ((*map)->baseAddr, block);  // the pixels stay
  EXPECT_EQ((*map)->rowBytes, 0x8000 | 36);
  EXPECT_EQ((*map)->bounds.bottom, 2);
  EXPECT_EQ((*map)->bounds.right, 9);
  dispose_pixmap32(map);  // frees the block with the record
}

// The byte count would be 4294705156, which wraps to -262140 as a signed 32-bit number.
TEST(DirectMaps, SizeBeyondA32BitBlockFailsCleanly) {
  // 32767 x 32767 x 4 bytes does not fit a 32-bit count; a wrapped size must not be allocated.
  EXPECT_EQ(new_pixmap32(32767, 32767), nullptr);
  // A negative height is refused with null as well.
  EXPECT_EQ(new_pixmap8_grey(-5, 10), nullptr);
}

TEST(DirectMaps, DisposeOfNullDoesNothing) { dispose_pixmap32(nullptr); }

TEST(GreyMaps, RowsRoundedUpToEvenAndGreyTable) {
  TbxPixMapHandle map = new_pixmap8_grey(3, 5);
  ASSERT_NE(map, nullptr);
  const TbxPixMap& m = **map;
  // Five one-byte pixels are padded to six bytes per row, so the last byte of three rows is at
  // index 17.
  EXPECT_EQ(m.rowBytes, 0x8006);
  EXPECT_EQ(m.bounds.bottom, 3);
  EXPECT_EQ(m.bounds.right, 5);
  EXPECT_EQ(m.pixelType, kTbxPixelTypeIndexed);
  EXPECT_EQ(m.pixelSize, 8);
  EXPECT_EQ(m.cmpCount, 1);
  EXPECT_EQ(m.cmpSize, 8);
  ASSERT_NE(m.baseAddr, nullptr);
  static_cast<uint8_t*>(m.baseAddr)[6 * 3 - 1] = 0xFF;
  ASSERT_NE(m.pmTable, nullptr);
  // An 8-byte header plus 256 entries of 8 bytes makes 2056.
  EXPECT_EQ(tbx_get_handle_size(reinterpret_cast<TbxHandle>(m.pmTable)), 2056);
  const TbxColorTable& t = **m.pmTable;
  EXPECT_EQ(t.ctFlags, 0);
  // ctSize holds the last index, one less than the number of entries.
  EXPECT_EQ(t.ctSize, 255);
  for (int i : {0, 1, 128, 255}) {
    EXPECT_EQ(t.ctTable[i].value, i);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit component: 128 becomes
    // 0x8080 and 255 becomes 0xFFFF.
    EXPECT_EQ(t.ctTable[i].rgb.red, i * 257);
    EXPECT_EQ(t.ctTable[i].rgb.green, i * 257);
    EXPECT_EQ(t.ctTable[i].rgb.blue, i * 257);
  }
  // Every table gets a seed of its own.
  TbxPixMapHandle other = new_pixmap8_grey_header();
  ASSERT_NE(other, nullptr);
  EXPECT_NE((*(*other)->pmTable)->ctSeed, t.ctSeed);
  EXPECT_EQ((*other)->baseAddr, nullptr);
  EXPECT_EQ((*other)->rowBytes, 0x8000);

  uint8_t rows[4 * 12] = {};
  set_pixmap8_bits(other, 4, 12, rows);
  EXPECT_EQ((*other)->rowBytes, 0x8000 | 12);
  EXPECT_EQ((*other)->bounds.bottom, 4);
  EXPECT_EQ((*other)->bounds.right, 12);
  EXPECT_EQ((*other)->baseAddr, rows);
  (*other)->baseAddr = nullptr;  // the rows are the test's
  dispose_pixmap32(other);
  dispose_pixmap32(map);
}

TEST(OffscreenDevice, PushMakesA32BitDeviceCurrentAndPopRestores) {
  // Taken before the push, so the last check can show that the pop brings back this same device.
  TbxGDHandle before = tbx_get_current_device();
  TbxGDHandle device = push_offscreen_device();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(tbx_get_current_device(), device);
  const TbxGDevice& d = **device;
  EXPECT_EQ(d.gdRefNum, -99);
  EXPECT_EQ(d.gdMode, -1);
  EXPECT_EQ(d.gdFlags, 0xC001);
  EXPECT_EQ(d.gdType, 2);
  EXPECT_EQ(d.gdRect.top, -4000);
  EXPECT_EQ(d.gdRect.left, -4000);
  EXPECT_EQ(d.gdRect.bottom, 4000);
  EXPECT_EQ(d.gdRect.right, 4000);
  const TbxPixMap& m = **d.gdPMap;
  EXPECT_EQ(m.baseAddr, nullptr);
  EXPECT_EQ(m.rowBytes, 0xBE80);
  EXPECT_EQ(m.pixelType, kTbxPixelTypeDirect);
  EXPECT_EQ(m.pixelSize, 32);
  EXPECT_EQ(m.cmpCount, 4);
  EXPECT_EQ(m.cmpSize, 8);
  EXPECT_EQ(m.bounds.top, -4000);
  EXPECT_EQ(m.bounds.right, 4000);
  pop_offscreen_device(device);
  EXPECT_EQ(tbx_get_current_device(), before);
}

}  // namespace
