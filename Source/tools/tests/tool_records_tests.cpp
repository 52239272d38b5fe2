#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/graphics/packed_colours.h"
#include "desktop.h"
#include "plugins/liquid_lens_state.h"
#include "port_pixels.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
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

// The seven lens-type buttons in a row on a black window, 30 pixels square, 10 apart.
TEST(LiquidLensButtons, TheCurrentTypesButtonIsFramedInRedAndTheOthersInWhite) {
  plat::test::Desktop desktop;
  const ShortRect bounds{40, 40, 140, 400};
  static const unsigned char title[] = "\x04Lens";
  TbxWindowRecord* dialog = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_set_current_port(&dialog->port);
  const ShortRect all{0, 0, 100, 360};
  set_fore_color_packed(0);
  tbx_fill_rect(&all);
  LiquidLensState& s = liquid_lens_state();
  const LiquidLensState saved = s;
  s.lens_type = 3;
  for (int16_t item = 9; item <= 15; ++item) {
    const int16_t left = static_cast<int16_t>(10 + 40 * (item - 9));
    s.item_rects[item] = ShortRect{10, left, 40, static_cast<int16_t>(left + 30)};
  }
  s.item_rects[4] = ShortRect{50, 10, 90, 50};
  for (int16_t item : {4, 9, 10, 11, 12, 13, 14, 15, 16}) draw_liquid_lens_dialog_item(dialog, item);
  for (int16_t item = 9; item <= 15; ++item) {
    SCOPED_TRACE(item);
    const ShortRect& r = s.item_rects[item];
    const uint32_t frame = item == 11 ? 0xFF0000u : 0xFFFFFFu;
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.top), frame);      // top strip
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 1, r.top + 15), frame);  // left
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.bottom - 1), frame);
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.right - 2, r.top + 15), frame);
    // Two pixels wide: inside them the picture's place (no picture is loaded here).
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.top + 2), 0u);
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.right, r.top + 15), 0u);
  }
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 10, 50), 0u);  // items 4 and 16 draw nothing
  s = saved;
  tbx_set_current_port(nullptr);
  tbx_dispose_window(dialog);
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
