// The glyph bitmap cache and the drawing of one character: sub-pixel slots by size, the
// advance, clipping, and the recycling of old bitmaps once the font holds its most.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/tree/FixedPoint.h"
#include "shapes/raster/scan_bitmap.h"
#include "text/fonts/CFont.h"
#include "text/interface_vector_font.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

struct Canvas {
  std::vector<uint32_t> pixels;
  ScanBitmap bitmap;
  Canvas(int32_t w, int32_t h) : pixels(static_cast<size_t>(w * h), kWhite) {
    clear_scan_bitmap(bitmap);
    describe_pixel_buffer(bitmap, pixels.data(), w, h, w * 4);
  }
  int inked() const {
    int n = 0;
    for (uint32_t p : pixels) n += (p & 0x00FFFFFF) != kWhite;
    return n;
  }
};

class GlyphBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    CFont* f = interface_vector_font();
    if (!f) GTEST_SKIP() << "no font installed";
    font = std::make_unique<CFont>(f->CoreFont(), nullptr, nullptr);
  }
  std::unique_ptr<CFont> font;
  const uint16_t a = to_font_character_set('a');
};

TEST_F(GlyphBitmaps, SmallSizesPlaceGlyphsOnSubPixelSlots) {
  int32_t x1 = 0, x2 = 0, x3 = 0;
  GlyphBitmap* at_10 = font->CachedGlyphBitmap(a, 9 << 16, 10 << 16, &x1);
  GlyphBitmap* at_10_125 = font->CachedGlyphBitmap(a, 9 << 16, (10 << 16) + 0x2000, &x2);
  ASSERT_NE(at_10, nullptr);
  ASSERT_NE(at_10_125, nullptr);
  EXPECT_NE(at_10, at_10_125);
  EXPECT_EQ(at_10->slot, 0);
  EXPECT_EQ(at_10_125->slot, 1);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(x2, 10);
  // 10.9375 rounds to the next pixel's first slot.
  EXPECT_EQ(font->CachedGlyphBitmap(a, 9 << 16, (10 << 16) + 0xF000, &x3), at_10);
  EXPECT_EQ(x3, 11);
  // Large sizes have one slot.
  GlyphBitmap* big = font->CachedGlyphBitmap(a, 24 << 16, 10 << 16, &x1);
  EXPECT_EQ(font->CachedGlyphBitmap(a, 24 << 16, (10 << 16) + 0x2000, &x2), big);
  EXPECT_EQ(big->slot, 0);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(x2, 10);
  EXPECT_EQ(font->BitmapCount(), 3);
}

TEST_F(GlyphBitmaps, DrawingAdvancesThePenAndAClipOrASpaceDrawsNothing) {
  Canvas c(60, 30);
  FixedPoint pen{5 << 16, 20 << 16};
  GlyphAdvance advance;
  font->GetGlyphAdvance(a, &advance);
  font->DrawGlyph(&c.bitmap, a, 12 << 16, &pen, 0, 0x10000, 0, nullptr);
  EXPECT_GT(c.inked(), 10);
  const int32_t moved = static_cast<int32_t>(std::nearbyint((12.0 * advance.advance_x)));
  EXPECT_EQ(pen.x, (5 << 16) + moved);
  EXPECT_EQ(pen.y, 20 << 16);

  Canvas clipped(60, 30);
  const IntRect away{40, 0, 60, 30};
  FixedPoint second{5 << 16, 20 << 16};
  font->DrawGlyph(&clipped.bitmap, a, 12 << 16, &second, 0, 0x10000, 0, &away);
  EXPECT_EQ(clipped.inked(), 0);
  EXPECT_EQ(second.x, pen.x);

  FixedPoint third{5 << 16, 20 << 16};
  font->DrawGlyph(&clipped.bitmap, ' ', 12 << 16, &third, 0, 0x10000, 0, nullptr);
  EXPECT_EQ(clipped.inked(), 0);
  EXPECT_GT(third.x, 5 << 16);
}

TEST_F(GlyphBitmaps, AFullCacheReusesTheOldestBlockLargeEnough) {
  int32_t x = 0;
  // Fill the cache with one glyph at many sizes.
  GlyphBitmap* first = font->CachedGlyphBitmap(a, 8 << 16, 0, &x);
  ASSERT_NE(first, nullptr);
  CScaledBitmapCache* first_owner = first->owner;
  for (int32_t i = 1; font->BitmapCount() < font->BitmapLimit(); ++i)
    ASSERT_NE(font->CachedGlyphBitmap(a, (8 << 16) + i, 0, &x), nullptr);
  const int32_t full = font->BitmapCount();
  // A smaller glyph takes the oldest block, whose slot no longer refers to it.
  GlyphBitmap* dot = font->CachedGlyphBitmap(to_font_character_set('.'), 8 << 16, 0, &x);
  EXPECT_EQ(dot, first);
  EXPECT_EQ(font->BitmapCount(), full);
  EXPECT_EQ(first_owner->slots[0], nullptr);
  // Its glyph is rendered again on its next use.
  GlyphBitmap* again = font->CachedGlyphBitmap(a, 8 << 16, 0, &x);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, dot);
  EXPECT_EQ(font->BitmapCount(), full);
}

}  // namespace
