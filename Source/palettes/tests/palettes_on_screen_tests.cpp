/*
 * Checks that keep_palettes_on_screen brings palettes lying off the monitor back onto it and
 * leaves a visible one where it stands. The fixture swaps the shared monitor list for a single
 * monitor, so the expected places follow from constants and the menu bar's height. Each test adds
 * windows at chosen frames, makes one call and compares structure rectangles. The order of adding
 * matters, because recovered palettes step down and right in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "palettes/palettes_on_screen.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// Rectangles run top, left, bottom, right, so this is 600 high and 800 wide.
constexpr ShortRect kMonitor{0, 0, 600, 800};

// One monitor and the palettes a test adds, each a window whose frame it gives.
class PalettesOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = get_screen_geometry().monitors;
    get_screen_geometry().monitors = {kMonitor};
    init_palette_list();
  }
  void TearDown() override {
    // The list holds plain pointers, so it is reset before the windows go and before palettes_
    // frees the records.
    init_palette_list();
    for (auto& palette : palettes_)
      if (palette->window) tbx_dispose_window(palette->window);
    get_screen_geometry().monitors = saved_;
  }
  PaletteRecord* add_palette(const ShortRect& frame) {
    // Owned through unique_ptr so that a record keeps its address when the vector grows; the list
    // and the tests hold on to that address.
    palettes_.push_back(std::make_unique<PaletteRecord>());
    PaletteRecord* palette = palettes_.back().get();
    palette->window = tbx_new_window(&frame, reinterpret_cast<const unsigned char*>("\x01P"), true, kTbxPlainBoxProc,
                                     kTbxInFront, false, 0);
    palette_list().push_back(palette);
    return palette;
  }
  static ShortRect frame_of(PaletteRecord* palette) {
    ShortRect frame{};
    tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
    return frame;
  }
  plat::test::Desktop desktop_;
  std::vector<std::unique_ptr<PaletteRecord>> palettes_;
  std::vector<ShortRect> saved_;
};

TEST_F(PalettesOnScreen, PalettesOffEveryMonitorComeBackBelowTheMenuBarSteppingAndKeepTheirSize) {
  PaletteRecord* shown = add_palette(ShortRect{300, 300, 400, 450});
  PaletteRecord* first = add_palette(ShortRect{-900, -900, -800, -750});
  PaletteRecord* second = add_palette(ShortRect{2000, 3000, 2200, 3100});
  const ShortRect shown_before = frame_of(shown);
  const ShortRect first_before = frame_of(first);
  const ShortRect second_before = frame_of(second);
  keep_palettes_on_screen();
  EXPECT_EQ(frame_of(shown).top, shown_before.top);
  EXPECT_EQ(frame_of(shown).left, shown_before.left);
  const int32_t top = kMonitor.top + tbx_menu_bar_height() + kRecoveredPaletteMargin;
  const ShortRect a = frame_of(first), b = frame_of(second);
  EXPECT_EQ(a.top, top);
  EXPECT_EQ(a.left, kMonitor.left + kRecoveredPaletteMargin);
  EXPECT_EQ(b.top, top + kRecoveredPaletteStep);
  EXPECT_EQ(b.left, kMonitor.left + kRecoveredPaletteMargin + kRecoveredPaletteStep);
  EXPECT_EQ(a.bottom - a.top, first_before.bottom - first_before.top);
  EXPECT_EQ(a.right - a.left, first_before.right - first_before.left);
  EXPECT_EQ(b.bottom - b.top, second_before.bottom - second_before.top);
  EXPECT_EQ(b.right - b.left, second_before.right - second_before.left);
}

TEST_F(PalettesOnScreen, APaletteThatWouldRunOffTheBottomStartsTheStepsAgain) {
  // Takes the unstepped first place, so that the next palette is due one step further down.
  add_palette(ShortRect{-900, -900, -800, -750});
  // Stepped down once, this one's height would carry it past the monitor's bottom.
  const int16_t tall = static_cast<int16_t>(kMonitor.bottom - tbx_menu_bar_height() - kRecoveredPaletteMargin - 10);
  // Placed at the first place, its bottom comes to 600 - 10 = 590 whatever the menu bar's height.
  // At -5000 it starts wholly above the monitor, since tall is less than 600.
  PaletteRecord* long_one = add_palette(ShortRect{-5000, -900, static_cast<int16_t>(-5000 + tall), -750});
  keep_palettes_on_screen();
  const ShortRect frame = frame_of(long_one);
  EXPECT_EQ(frame.top, kMonitor.top + tbx_menu_bar_height() + kRecoveredPaletteMargin);
  EXPECT_EQ(frame.left, kMonitor.left + kRecoveredPaletteMargin);
  EXPECT_LE(frame.bottom, kMonitor.bottom);
}

}  // namespace
