/*
 * Checks two sides of the one shared lens state: how its settings are written to and read from a
 * block, and how the dialog's buttons are drawn from it. Both tests copy the state first and put
 * it back at the end, since it outlives them. The drawing test reads its result back as pixels of
 * a real window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/graphics/packed_colours.h"
#include "desktop.h"
#include "plugins/liquid_lens_state.h"
#include "port_pixels.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tbx_memory.h"
#include "tools/delegates/liquid_lens_settings.h"

namespace {

TEST(LiquidLensSettings, ABlockSavedIsBigEndianAndLoadsBackTheSameSettings) {
  LiquidLensState& s = liquid_lens_state();
  const LiquidLensState saved = s;
  s.lens_type = 5;
  s.params[0] = 1;
  s.params[1] = -2;
  s.params[2] = 0x12345678;
  s.params[3] = 70000;
  s.dialog_left = 300;
  s.dialog_top = -1;
  TbxHandle block = save_liquid_lens_settings();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(tbx_get_handle_size(block), kLiquidLensRecordBytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  EXPECT_EQ(bytes[0], 5);
  // The lens type takes one byte and three zero bytes follow it, so the first parameter starts at
  // byte 4. Parameters are four bytes each with the high byte first: the value 1 shows up in byte
  // 7, and 0x12345678 puts 0x12 in byte 12.
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[7], 1);
  EXPECT_EQ(bytes[12], 0x12);
  EXPECT_EQ(bytes[20], 0x01);  // 300
  EXPECT_EQ(bytes[21], 0x2C);

  // Cleared so that the values checked below can only have come from the block.
  s = LiquidLensState{};
  EXPECT_EQ(load_liquid_lens_settings(block), 0);
  EXPECT_EQ(s.lens_type, 5);
  EXPECT_EQ(s.params[1], -2);
  EXPECT_EQ(s.params[3], 70000);
  EXPECT_EQ(s.dialog_left, 300);
  EXPECT_EQ(s.dialog_top, -1);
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
    // Item 9 spans 10 to 40 across and item 15 spans 250 to 280, so the row fits the 360 pixel
    // window with black gaps between the buttons.
    const int16_t left = static_cast<int16_t>(10 + 40 * (item - 9));
    s.item_rects[item] = ShortRect{10, left, 40, static_cast<int16_t>(left + 30)};
  }
  s.item_rects[4] = ShortRect{50, 10, 90, 50};
  for (int16_t item : {4, 9, 10, 11, 12, 13, 14, 15, 16}) draw_liquid_lens_dialog_item(dialog, item);
  for (int16_t item = 9; item <= 15; ++item) {
    SCOPED_TRACE(item);
    const ShortRect& r = s.item_rects[item];
    // Type 3 belongs to item 11, so items do not simply count up from 9 by type.
    const uint32_t frame = item == 11 ? 0xFF0000u : 0xFFFFFFu;
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.top), frame);      // top strip
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 1, r.top + 15), frame);  // left
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.bottom - 1), frame);
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.right - 2, r.top + 15), frame);
    // Two pixels wide: inside them the picture's place (no picture is loaded here).
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.left + 15, r.top + 2), 0u);
    // The right edge is exclusive: the frame fills columns right - 2 and right - 1, and this
    // column is already the gap.
    EXPECT_EQ(testkit::port_pixel(desktop, dialog, r.right, r.top + 15), 0u);
  }
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 10, 50), 0u);  // items 4 and 16 draw nothing
  s = saved;
  tbx_set_current_port(nullptr);
  tbx_dispose_window(dialog);
}

}  // namespace
