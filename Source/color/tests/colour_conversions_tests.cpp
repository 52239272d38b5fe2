// Packed HLS, printable colours and the colour-statistics lists of a canvas.
#include <gtest/gtest.h>

#include "color/colour_statistics.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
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
