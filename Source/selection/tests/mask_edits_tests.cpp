#include <gtest/gtest.h>

#include <vector>

#include "selection/ChannelEntry.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_edits.h"
#include "selection/masks/mask_rows.h"
#include "selection/pixels/clear_selection.h"
#include "selection_fixture.h"

namespace {

using seltest::SelectionTest;

TEST(EraseSelectedByte, FollowsTheSelectionAndKeepsWhatIsAlreadyGone) {
  struct Case {
    uint8_t t, c, expected;
  };
  const Case cases[] = {
      {0, 0, 255},      // fully selected: fully transparent whatever the opacity
      {200, 0, 255},
      {50, 255, 50},    // not selected: unchanged
      {255, 100, 255},  // already transparent
      {50, 100, 155},   // partly selected: at least as transparent as it is unselected
      {200, 100, 200},
      {0, 1, 254},
  };
  for (const Case& k : cases)
    EXPECT_EQ(erase_selected_byte(k.t, k.c), k.expected) << "t " << int{k.t} << " c " << int{k.c};
}

class MaskEditsTest : public SelectionTest {
 protected:
  // Every canvas value gets its own colour, so that a moved mask byte shows where it came from
  // and a touched colour shows at once.
  void paint_colour_pattern() {
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | colour_at(x, y);
      c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
  }
  static uint32_t colour_at(int32_t x, int32_t y) { return static_cast<uint32_t>(x * 977 + y * 131071) & 0xFFFFFF; }
};

TEST_F(MaskEditsTest, ErasingTheSelectionFromAnOffsetLayerUsesTheCanvasMaskUnderIt) {
  layer* l = add_layer(40, 30, 100, 50, 0x32445566);  // transparency 50 everywhere
  set_mask(c, ShortRect{50, 100, 60, 110}, 0);        // fully selected under the layer's corner
  set_mask(c, ShortRect{60, 100, 70, 110}, 100);      // partly selected
  erase_selection_from_layer(l, ShortRect{-5, -5, 100, 100}, true);
  EXPECT_EQ(pixel(l, 0, 0), 0xFF445566u);
  EXPECT_EQ(pixel(l, 9, 9), 0xFF445566u);
  EXPECT_EQ(pixel(l, 0, 10), 0x9B445566u);  // 155
  EXPECT_EQ(pixel(l, 10, 0), 0x32445566u);  // beside the selection
  EXPECT_EQ(pixel(l, 39, 29), 0x32445566u);
}

TEST_F(MaskEditsTest, TranslatingTheMaskMovesOnlyTopBytesInEveryDirection) {
  struct Move {
    int32_t dh, dv;
  };
  for (const Move m : {Move{10, 0}, Move{-7, 0}, Move{0, 3}, Move{0, -4}, Move{5, -2}}) {
    SCOPED_TRACE(testing::Message() << "by " << m.dh << ", " << m.dv);
    paint_colour_pattern();
    const ShortRect selected{20, 30, 80, 90};
    set_mask(c, selected, 0);
    set_mask(c, ShortRect{0, 0, kHeight, 1}, 0);          // a selected first column
    set_mask(c, ShortRect{0, 0, 1, kWidth}, 0);           // and first row
    set_mask(c, ShortRect{kHeight - 1, 0, kHeight, kWidth}, 0);  // and last row
    translate_mask(c, m.dh, m.dv);
    for (int16_t y = 0; y < kHeight; ++y)
      for (int16_t x = 0; x < kWidth; ++x) {
        const uint32_t v = pixel(c, x, y);
        ASSERT_EQ(v & 0xFFFFFF, colour_at(x, y)) << x << ", " << y;
        const int32_t sx = x - m.dh, sy = y - m.dv;
        uint8_t expected = 255;
        if (sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight) {
          const bool in_rect = sy >= selected.top && sy < selected.bottom && sx >= selected.left &&
                               sx < selected.right;
          expected = in_rect || sx == 0 || sy == 0 || sy == kHeight - 1 ? 0 : 255;
        }
        ASSERT_EQ(v >> 24, expected) << x << ", " << y;
      }
  }
}

}  // namespace

namespace {

// A mask channel loses the selected area the same way a layer's transparency does, in its low
// byte, and a rectangle reset makes a layer transparent with its colours kept.
class SelectionErasing : public seltest::SelectionTest {};

TEST_F(SelectionErasing, AChannelLosesTheSelectedAreaInItsValues) {
  MaskChannel* m = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(m, nullptr);
  std::vector<uint32_t> row(kWidth, 50);
  for (int16_t y = 0; y < 20; ++y) mask_channel_put_mask(m, y, 0, kWidth, row.data(), 0);
  set_mask(c, ShortRect{0, 0, 10, 10}, 0);
  set_mask(c, ShortRect{10, 0, 20, 10}, 100);
  ChannelEntry entry{};
  entry.kind = kChannelEntryCanvasMask;
  entry.mask = m;
  erase_selection_from_channel(&entry, ShortRect{-5, -5, 20, 300}, false);
  auto value = [&](int16_t h, int16_t v) {
    uint32_t w = 0;
    mask_channel_get_mask(m, v, h, 1, &w, 0);
    return w & 0xFF;
  };
  EXPECT_EQ(value(5, 5), 255u);
  EXPECT_EQ(value(5, 15), 155u);
  EXPECT_EQ(value(15, 5), 50u);  // beside the selection
  EXPECT_EQ(mask_at(c, 5, 5), 0);  // the selection itself stays
}

TEST_F(SelectionErasing, ResettingARectangleKeepsTheColoursAndClipsToThePicture) {
  layer* l = add_layer(20, 10, 0, 0, 0x10A0B0C0);
  reset_transparency_rect(l, ShortRect{5, 15, 50, 50}, false);
  EXPECT_EQ(pixel(l, 16, 6), 0xFFA0B0C0u);
  EXPECT_EQ(pixel(l, 19, 9), 0xFFA0B0C0u);
  EXPECT_EQ(pixel(l, 14, 6), 0x10A0B0C0u);
  EXPECT_EQ(pixel(l, 16, 4), 0x10A0B0C0u);
  reset_transparency_rect(l, ShortRect{30, 30, 40, 40}, true);  // wholly outside: nothing
  EXPECT_EQ(pixel(l, 0, 0), 0x10A0B0C0u);
}

}  // namespace
