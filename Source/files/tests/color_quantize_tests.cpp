// The median cut of a colour histogram into a palette, the inverse table that finds a colour's
// palette entry, and the error-diffusion row mapper.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/formats/color_quantize.h"
#include "tbx_memory.h"

namespace {

std::vector<uint32_t> cut_of(const std::vector<uint32_t>& pixels, int32_t n) {
  EXPECT_TRUE(color_histogram_begin(5));
  color_histogram_add(pixels.data(), static_cast<int32_t>(pixels.size()), 5);
  std::vector<uint32_t> colours = median_cut_colours(n, 5);
  color_histogram_free();
  return colours;
}

TEST(MedianCut, AOneColourImageGivesItsCellCentreOrTheCornerItTouches) {
  struct Case {
    uint32_t colour;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x336699, 0x34649C},  // the centre of cell (6, 12, 19)
      {0x010203, 0x000000},  // a box at the cube's low corner is black
      {0xFAFBFF, 0xFFFFFF},  // and one reaching its high corner white
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::vector<uint32_t> table = cut_of(std::vector<uint32_t>(50, c.colour), 4);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], c.expected);
    // Only one box: the other entries keep what the table held.
    EXPECT_EQ(table[1], 0u);
  }
}

TEST(MedianCut, DistinctColoursEachGetAnEntryAndLeavesPast128FillFromTheEnd) {
  // 200 colours in cells of their own, none at the cube's corners.
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 200; ++i) {
    const uint32_t r = 8 * (1 + i % 10), g = 8 * (1 + i / 10 % 10), b = 8 * (1 + i / 100) + 64;
    pixels.insert(pixels.end(), 3, r << 16 | g << 8 | b);
  }
  const std::vector<uint32_t> table = cut_of(pixels, 256);
  ASSERT_EQ(table.size(), 256u);
  for (size_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const bool unreached = i >= 128 && i < 128 + 56;
    EXPECT_EQ(table[i] == 0, unreached);
  }
}

TEST(MedianCut, AFullCounterStopsCountingAndTheTotalFollowsIt) {
  ASSERT_TRUE(color_histogram_begin(5));
  const std::vector<uint32_t> many(70000, 0x808080);
  color_histogram_add(many.data(), static_cast<int32_t>(many.size()), 5);
  const uint32_t other = 0x102030;
  color_histogram_add(&other, 1, 5);
  EXPECT_EQ(color_histogram_total(), 65536);
  color_histogram_free();
}

// A colour table of the given colours in a handle of its own.
struct Table {
  explicit Table(const std::vector<uint32_t>& colours) {
    handle = tbx_alloc_handle_clear(static_cast<int32_t>(8 + 8 * colours.size()));
    table()->ctSize = static_cast<int16_t>(colours.size() - 1);
    for (size_t i = 0; i < colours.size(); ++i)
      table()->ctTable[i].rgb = RgbColor16{static_cast<uint16_t>((colours[i] >> 16 & 0xFF) << 8),
                                           static_cast<uint16_t>((colours[i] >> 8 & 0xFF) << 8),
                                           static_cast<uint16_t>((colours[i] & 0xFF) << 8)};
    inverse = tbx_alloc_handle(20000);
  }
  ~Table() {
    tbx_free_handle(handle);
    tbx_free_handle(inverse);
  }
  TbxColorTable* table() const { return reinterpret_cast<TbxColorTable*>(*handle); }
  const uint8_t* tail(int16_t res) const {
    return reinterpret_cast<const uint8_t*>(*inverse) + kInverseTableHeaderBytes + (1 << (3 * res));
  }
  TbxHandle handle = nullptr;
  TbxHandle inverse = nullptr;
};

TEST(InverseTable, EveryCellTakesTheEntryWhoseWaveReachesItFirst) {
  Table t({0x000000, 0xFFFFFF, 0xFF0000});
  ASSERT_TRUE(make_inverse_table(*t.table(), t.inverse, 5));
  EXPECT_EQ(tbx_get_handle_size(t.inverse), 32 * 32 * 32 + 268);
  EXPECT_EQ(inverse_table_lookup(t.inverse, 0x101010), 0);
  EXPECT_EQ(inverse_table_lookup(t.inverse, 0xF0F0F0), 1);
  EXPECT_EQ(inverse_table_lookup(t.inverse, 0xF01010), 2);
  EXPECT_EQ(t.tail(5)[0], 0);  // no duplicates
}

TEST(InverseTable, TwoEntriesOfOneCellAreLinkedAndTheLowerOwnsIt) {
  Table t({0x000000, 0x808080, 0x818181});
  ASSERT_TRUE(make_inverse_table(*t.table(), t.inverse, 5));
  EXPECT_EQ(inverse_table_lookup(t.inverse, 0x818181), 1);
  const uint8_t* tail = t.tail(5);
  EXPECT_EQ(tail[0], 1);      // one duplicate
  EXPECT_EQ(tail[3 + 1], 2);  // the owner names the latest entry that fell into its cell
  EXPECT_EQ(tail[3 + 2], 1);  // and that entry its owner
  EXPECT_EQ(tail[3 + 0], 0);
}

TEST(InverseTable, FewerThanThreeBitsAChannelCannotBeBuilt) {
  Table t({0x000000, 0xFFFFFF});
  EXPECT_FALSE(make_inverse_table(*t.table(), t.inverse, 2));
}

TEST(Dither, PaletteColoursPassNoErrorAndAGreyBecomesAMixWithinTheWidth) {
  Table t({0x000000, 0xFFFFFF});
  ASSERT_TRUE(make_inverse_table(*t.table(), t.inverse, 5));
  ASSERT_TRUE(dither_begin(16, *t.table(), t.inverse));
  // Black and white map to themselves and carry nothing into the next row.
  std::vector<uint32_t> exact(16);
  for (size_t x = 0; x < 16; ++x) exact[x] = x % 2 ? 0xFFFFFF : 0x000000;
  std::vector<uint8_t> out(20, 0xEE);
  dither_row(exact.data(), out.data(), 16);
  for (size_t x = 0; x < 16; ++x) EXPECT_EQ(out[x], x % 2);
  // A mid grey row, given longer than the width: only the width is mapped, about half white.
  const std::vector<uint32_t> grey(20, 0x808080);
  int whites = 0;
  for (int row = 0; row < 4; ++row) {
    std::fill(out.begin(), out.end(), 0xEE);
    dither_row(grey.data(), out.data(), 20);
    for (size_t x = 0; x < 16; ++x) whites += out[x];
    EXPECT_EQ(out[16], 0xEE);
  }
  EXPECT_GT(whites, 16);
  EXPECT_LT(whites, 48);
  dither_end();
}

TEST(Dither, ASmallInverseBlockIsRefused) {
  Table t({0x000000, 0xFFFFFF});
  TbxHandle tiny = tbx_alloc_handle(999);
  EXPECT_FALSE(dither_begin(8, *t.table(), tiny));
  EXPECT_FALSE(dither_begin(8, *t.table(), nullptr));
  tbx_free_handle(tiny);
}

}  // namespace
