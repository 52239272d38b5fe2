#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "plugins/liquid_lens_state.h"
#include "tbx_memory.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "tools/delegates/liquid_lens_settings.h"
#include "tools/text/text_record_helpers.h"

namespace {

TEST(LiquidLensSettings, ABlockSavedIsBigEndianAndLoadsBackTheSameSettings) {
  LiquidLensState& s = liquid_lens_state();
  const LiquidLensState saved = s;
  s.lens_type = 5;
  s.params[0] = 1;
  s.params[1] = -2;
  s.params[2] = 0x12345678;
  s.params[3] = 70000;
  s.short_params[0] = 300;
  s.short_params[1] = -1;
  TbxHandle block = save_liquid_lens_settings();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(tbx_get_handle_size(block), kLiquidLensRecordBytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[7], 1);
  EXPECT_EQ(bytes[12], 0x12);
  EXPECT_EQ(bytes[20], 0x01);  // 300
  EXPECT_EQ(bytes[21], 0x2C);

  s = LiquidLensState{};
  EXPECT_EQ(load_liquid_lens_settings(block), 0);
  EXPECT_EQ(s.lens_type, 5);
  EXPECT_EQ(s.params[1], -2);
  EXPECT_EQ(s.params[3], 70000);
  EXPECT_EQ(s.short_params[0], 300);
  EXPECT_EQ(s.short_params[1], -1);
  tbx_free_handle(block);
  s = saved;
}

TEST(TextRecordOrigin, TheTransformFollowsSizeAngleScalesShearAndFlips) {
  TextRecord record;
  record.geometry.size = 12;
  const float origin[2] = {40.0f, 60.5f};
  EXPECT_EQ(set_text_record_origin(record, origin), 0);
  const float* m = record.geometry.matrix;
  EXPECT_FLOAT_EQ(m[0], 12);
  EXPECT_FLOAT_EQ(m[1], 0);
  EXPECT_FLOAT_EQ(m[2], 0);
  EXPECT_FLOAT_EQ(m[3], 12);
  EXPECT_FLOAT_EQ(record.geometry.translation[0], 40.0f);
  EXPECT_FLOAT_EQ(record.geometry.translation[1], 60.5f);

  record.geometry.flip_h = 1;
  set_text_record_origin(record, origin);
  EXPECT_FLOAT_EQ(m[0], -12);
  record.geometry.flip_h = 0;
  record.geometry.shear = 0.5;
  set_text_record_origin(record, origin);
  EXPECT_FLOAT_EQ(m[2], 6);
  EXPECT_FLOAT_EQ(m[3], 12);

  // A quarter turn puts the size across.
  record.geometry.shear = 0;
  record.geometry.angle = std::numbers::pi / 2;
  set_text_record_origin(record, origin);
  EXPECT_NEAR(m[0], 0, 1e-5);
  EXPECT_NEAR(m[1], -12, 1e-5);
  EXPECT_NEAR(m[2], 12, 1e-5);
}

TEST(TextRecordOrigin, ANewOriginClearsTheGlyphFlagsAndPutsTheSelectionAtTheEnd) {
  TextRecord record;
  record.placement = new CTextPlacement();
  const float origin[2] = {0, 0};
  // Without glyphs the selection is 0 to 0.
  record.placement->selection_start = 3;
  set_text_record_origin(record, origin);
  EXPECT_EQ(record.placement->selection_start, 0);
  EXPECT_EQ(record.placement->selection_end, 0);

  record.placement->glyphs.resize(4);
  for (PlacedGlyph& g : record.placement->glyphs) g.flags = 0x5;
  set_text_record_origin(record, origin);
  for (const PlacedGlyph& g : record.placement->glyphs) EXPECT_EQ(g.flags, 0);
  EXPECT_EQ(record.placement->selection_start, 4);
  EXPECT_EQ(record.placement->selection_end, 4);

  const uint32_t next = show_text_caret(record);
  EXPECT_EQ(record.placement->caret_shown, 1);
  EXPECT_EQ(record.placement->next_blink, next);
}

}  // namespace
