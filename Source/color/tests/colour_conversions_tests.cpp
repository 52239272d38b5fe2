// Packed HLS, printable colours and the colour-statistics lists of a canvas.
#include <gtest/gtest.h>

#include <cstdlib>

#include "color/absorption_tables.h"
#include "color/colour_statistics.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
#include "document/compositing/selection_blends.h"
#include "dye_tables.h"
#include "tbx_memory.h"

namespace {

TEST(PackedHls, ConversionsAreBitExactOnTheKnownColours) {
  struct Case {
    uint32_t rgb, hls;
  } const cases[] = {
      {0x00FF0000, 0x55FF8000},  // red: hue 85, saturation 256 limited, lightness 128
      {0x0000FF00, 0xAAFF8000},
      {0x000000FF, 0x00FF8000},
      {0x00000AFF, 0xFFFF8000},  // a quotient of -1: hue 255
      {0x7F808080, 0x0000807F},  // a grey: no hue or saturation; alpha into the low byte
  };
  for (const Case& c : cases) EXPECT_EQ(rgb_to_hls(c.rgb), c.hls) << std::hex << c.rgb;
  EXPECT_EQ(hls_to_rgb(0x55FF8000), 0x00FF0101u);  // the pair does not return pure red
  EXPECT_EQ(hls_to_rgb(0x0000807F), 0x7F808080u);  // a grey of its lightness, alpha back on top
  EXPECT_EQ(hls_to_rgb(0x00FFFF00), 0x00FEFEFFu);  // lightness and saturation 255: m2 limited, diff 2
}

TEST(PackedHls, TwelveBitModelHasThePackedOriginAndTruncatingBranches) {
  struct Case {
    uint32_t rgb;
    int16_t hue, saturation, lightness;
  } const cases[] = {
      {0xFF0000, 1365, 4095, 2048},  // saturation 4096 limited
      {0x00FF00, 2731, 4095, 2048},
      {0x0000FF, 0, 4095, 2048},
      {0xFFFF00, 2047, 4095, 2048},  // a tie of red and green takes the red branch: 682 + 1365
      {0x00FFFF, 3413, 4095, 2048},  // 682 - 1365 = -683, masked into 0 ... 4095
      {0x404040, 0, 0, 1028},
      {0xFF808080, 0, 0, 2056},      // bits 24-31 are ignored
  };
  for (const Case& c : cases) {
    Hls12 h;
    rgb_to_hls12(c.rgb, &h);
    EXPECT_EQ(h.hue, c.hue) << std::hex << c.rgb;
    EXPECT_EQ(h.saturation, c.saturation) << std::hex << c.rgb;
    EXPECT_EQ(h.lightness, c.lightness) << std::hex << c.rgb;
  }
  EXPECT_EQ(hls12_to_rgb(Hls12{1365, 4095, 2048}), 0xFF0000u);
  EXPECT_EQ(hls12_to_rgb(Hls12{0, 4095, 2048}), 0x0000FFu);
  EXPECT_EQ(hls12_to_rgb(Hls12{2731, 4095, 2048}), 0x00FF00u);
  EXPECT_EQ(hls12_to_rgb(Hls12{777, 0, 1024}), 0x404040u);  // no saturation: a grey of lightness >> 4
  // The last sextant measures from 4095: hue 4095 at full saturation is pure blue.
  EXPECT_EQ(hls12_to_rgb(Hls12{4095, 4095, 2048}), 0x0000FFu);
  // Round the whole circle at full saturation no channel jumps: the start of each sextant
  // (yellow at 2048 among them) stays next to its neighbour.
  for (int16_t hue = 1; hue < 4096; ++hue) {
    const uint32_t before = hls12_to_rgb(Hls12{static_cast<int16_t>(hue - 1), 4095, 2048});
    const uint32_t here = hls12_to_rgb(Hls12{hue, 4095, 2048});
    for (int shift = 0; shift < 24; shift += 8)
      ASSERT_LE(std::abs(static_cast<int>(here >> shift & 0xFF) - static_cast<int>(before >> shift & 0xFF)), 2)
          << "hue " << hue << std::hex << ": " << before << " then " << here;
  }
  EXPECT_EQ(hls12_to_rgb(Hls12{2048, 4095, 2048}), 0xFFFF00u);
  for (uint32_t rgb : {0x123456u, 0xFEDCBAu, 0x00FF80u, 0x808000u}) {
    Hls12 h;
    rgb_to_hls12(rgb, &h);
    const uint32_t back = hls12_to_rgb(h);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int>(back >> shift & 0xFF), static_cast<int>(rgb >> shift & 0xFF), 2) << std::hex << rgb;
  }
}

TEST(PackedColours, GreyTruncatesTheDoubleWeightedSum) {
  EXPECT_EQ(rgb_to_grey(0x010101), 0u);  // the weights sum a hair below one
  EXPECT_EQ(rgb_to_grey(0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(rgb_to_grey(0xAB00FF00), 0x959595u);  // 0.587 * 255 = 149.685, bits 24-31 ignored
}

TEST(PackedColours, BlendsStayBetweenTheirEndsAndExtrapolationIsLimited) {
  EXPECT_EQ(blend_rgb(0xFF123456, 0x00ABCDEF, 0), 0x00123456u);
  EXPECT_EQ(blend_rgb(0x00123456, 0xFFABCDEF, 65535), 0x00ABCDEFu);
  EXPECT_EQ(blend_rgb(0x000000, 0xFEFEFE, 32768), 0x7F7F7Fu);
  EXPECT_EQ(blend_argb(0x00000000, 0xFE000000, 32768), 0x7F000000u);
  EXPECT_EQ(blend_rgb(0x0000FF, 0x000000, 126), 0x0000FFu);  // the plain path's rounding offset
  EXPECT_EQ(extrapolate_rgb(0x808080, 0x808080, 65535), 0x808080u);
  EXPECT_EQ(extrapolate_rgb(0x804020, 0x000000, 32768), 0xC06030u);  // half its distance further
  EXPECT_EQ(extrapolate_rgb(0x10F080, 0xF01080, 65535), 0x00FF80u);  // limited both ways
  EXPECT_EQ(extrapolate_rgb(0xFF804020, 0x00000000, 65536), 0x804020u);  // only the low 16 bits count
}

TEST(PackedColours, DyeMixesFollowTheAbsorptionTables) {
  ASSERT_TRUE(load_absorption_tables());
  const AbsorptionDensityTables& t = absorption_density_tables();
  EXPECT_EQ(mix_absorption(0xFFFFFF, 0x336699, 0), 0xFFFFFFu);
  EXPECT_EQ(mix_absorption_x8(0xFFFFFF, 0x336699, 8192), 0x336699u);  // once: white takes b's colour
  const uint32_t half = mix_absorption(0x80C0FF, 0x204060, 32768);
  const int32_t red = t.density[t.absorption[0x80] + ((t.absorption[0x20] * 32768) >> 16)];
  EXPECT_EQ(half >> 16 & 0xFF, static_cast<uint32_t>(red));
  EXPECT_EQ(half >> 24, 0u);
  // Eight times black reaches the end of the density table without leaving it.
  EXPECT_EQ(mix_absorption_x8(0x000000, 0x000000, 0xFFFF), 0x000000u);
}

TEST(PrintableColours, OffTheColourStays) {
  uint32_t c = 0x00123456;
  clamp_to_printable_color(&c);
  EXPECT_EQ(c, 0x00123456u);
  clamp_to_printable_color(nullptr);
}

TEST(ColourStatistics, ListsStartEmptyAndFreeTheirBlocks) {
  ListHead lists[3];
  init_colour_statistics(lists);
  for (ListHead& h : lists) EXPECT_TRUE(list_head_empty(h));
  for (ListHead& h : lists)
    for (int i = 0; i < 3; ++i) list_append(h, *reinterpret_cast<ListNode*>(tbx_alloc_block_clear(32)));
  free_colour_statistics(lists);  // a leak checker reports blocks left behind
  for (ListHead& h : lists) EXPECT_TRUE(list_head_empty(h));
}

}  // namespace
