// A text layer's record: typing, selecting and deleting through its layout, its name, its
// attribute snapshots and its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/text_cruiser.h"
#include "QZFont.h"
#include "tbx_memory.h"
#include "text/text_hit_test.h"
#include "text/text_record.h"
#include "text/text_rendering.h"
#include "text/text_snapshots.h"
#include "text/TextRecord.h"
#include "win32_strings.h"

namespace {

class TextRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = new text_cruiser;
    layer->bounds = ShortRect{40, 20, 40, 20};  // the text is anchored at (20, 40)
    layer->text_record = new TextRecord();
    layer->text_record->construct(layer, nullptr, nullptr);
    ASSERT_NE(layer->text_record, nullptr);
    r = layer->text_record;
  }
  void TearDown() override {
    plat::set_japanese_system(false);
    delete layer;
  }
  void type(const std::string& text) {
    for (unsigned char ch : text) r->insert_character(ch, false);
  }
  text_cruiser* layer = nullptr;
  TextRecord* r = nullptr;
};

TEST_F(TextRecordTest, TypingSelectingAndDeletingKeepTheLaidOutTextAndTheLayerInStep) {
  EXPECT_TRUE(text_is_empty(layer));
  type("Hello");
  EXPECT_FALSE(text_is_empty(layer));
  EXPECT_STREQ(r->laid_out_text, "Hello");
  EXPECT_LT(layer->bounds.left, layer->bounds.right);
  r->set_selection(1, 99);  // clamped to the text
  EXPECT_EQ(r->placement->selection_end, 5);
  r->set_selection(1, 3);
  r->delete_selection_quietly();
  EXPECT_STREQ(r->laid_out_text, "Hlo");
  r->set_caret(-4);
  type("x");
  EXPECT_STREQ(r->laid_out_text, "xHlo");
  // On a Japanese system a double-byte character is one character, written back as its two
  // bytes.
  plat::set_japanese_system(true);
  r->insert_character(0x82A0, false);
  EXPECT_EQ(r->placement->character_count(), 5);
  EXPECT_EQ(std::string(r->laid_out_text), std::string("x\x82\xA0Hlo"));
}

// The hit test finds the drawn glyphs inside the text's rectangle and the frame on its edge;
// beside the text, and for a text without characters, it finds nothing. A move keeps the
// fraction and the layer follows.
TEST_F(TextRecordTest, TheHitTestFindsTheGlyphsAndAMoveTakesTheLayerAlong) {
  uint8_t glyph = 9, coverage = 9, in_text = 9;
  text_hit_test(layer, 25, 35, &glyph, &coverage, &in_text);
  EXPECT_EQ(glyph + coverage + in_text, 0);  // nothing typed yet
  type("HH");
  const ShortRect b = layer->bounds;
  int covered = 0;
  for (int16_t y = b.top; y < b.bottom; ++y)
    for (int16_t x = b.left; x < b.right; ++x) {
      text_hit_test(layer, x, y, &glyph, &coverage, &in_text);
      if (coverage == 255) {
        ++covered;
        EXPECT_TRUE(in_text) << x << "," << y;
      }
    }
  EXPECT_GT(covered, 10);
  // The frame lies around the glyphs.
  const FloatRect frame = r->placement->GetGlyphBounds();
  const auto frame_left = static_cast<int32_t>(std::floor(frame.left));
  const auto frame_bottom = static_cast<int32_t>(std::floor(frame.bottom));
  text_hit_test(layer, frame_left, (b.top + b.bottom) / 2, &glyph, &coverage, &in_text);
  EXPECT_EQ(glyph, 1);  // on the frame's left side
  text_hit_test(layer, (b.left + b.right) / 2, frame_bottom, &glyph, &coverage, &in_text);
  EXPECT_EQ(glyph, 1);  // on its bottom
  text_hit_test(layer, b.right + 5, b.top, &glyph, &coverage, &in_text);
  EXPECT_EQ(glyph + coverage + in_text, 0);

  translate_text_layer(layer, 10 * 65536 + 32768, -3 * 65536);
  EXPECT_FLOAT_EQ(r->curve.GetOrigin().x, 30.5f);
  EXPECT_FLOAT_EQ(r->curve.GetOrigin().y, 37.0f);
  EXPECT_EQ(layer->bounds.top, b.top - 3);
  EXPECT_GE(layer->bounds.left, b.left + 10);
  EXPECT_LE(layer->bounds.left, b.left + 11);
}

TEST_F(TextRecordTest, TheLayerIsNamedAfterItsTextWithReturnsAsBlanks) {
  type("Two\rlines");
  name_text_layer_from_text(layer);
  EXPECT_EQ(layer->name, "Two lines");
}

TEST_F(TextRecordTest, AttributeSnapshotsTradePlacesWithTheLayer) {
  r->point_size = 12.0f;
  r->color = 0x00112233;
  void* block = capture_text_attributes(layer);
  ASSERT_NE(block, nullptr);
  r->point_size = 48.0f;
  r->color = 0x00AABBCC;
  exchange_text_attributes(layer, &block);
  EXPECT_EQ(r->point_size, 12.0f);
  EXPECT_EQ(r->color, 0x00112233u);
  exchange_text_attributes(layer, &block);  // twice: back where it was
  EXPECT_EQ(r->point_size, 48.0f);
  EXPECT_EQ(r->color, 0x00AABBCCu);
  tbx_free_block(block);
  EXPECT_EQ(text_record_colours(r), &r->color);
  EXPECT_EQ(text_record_colours(r) + 1, &r->shadow_color);
}

TEST_F(TextRecordTest, TheTextIsDrawnInItsColourAndNotAtAllWhenInvisible) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  r->set_color(0x000000FF);
  type("MW");
  std::vector<uint32_t> band(200 * 100, 0x00FFFFFF);
  FixedAffine identity;
  r->set_opacity(0.0005f);
  render_text_to_buffer(layer, identity, band.data(), 100, 200);
  EXPECT_EQ(band, std::vector<uint32_t>(200 * 100, 0x00FFFFFF));
  r->set_opacity(1.0f);
  render_text_to_buffer(layer, identity, band.data(), 100, 200);
  size_t inked = 0, outside = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const bool in_text = x >= layer->bounds.left && x < layer->bounds.right && y >= layer->bounds.top &&
                           y < layer->bounds.bottom;
      const uint32_t p = band[y * 200 + x];
      if (p == 0x000000FF) ++inked;
      if (p != 0x00FFFFFF && !in_text) ++outside;
    }
  EXPECT_GT(inked, 20u);
  EXPECT_EQ(outside, 0u);  // the glyphs lie within the layer's rectangle
}

}  // namespace
