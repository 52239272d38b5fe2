// The Fill Selector control: nothing for the clone source, its own colour selector for the
// current colour (made once), and the fill source's two published data sources.
#include <gtest/gtest.h>

#include "color/current_colours.h"
#include "desktop.h"
#include "effects/fill_selector.h"
#include "effects/fill_sources.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "port_pixels.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

TEST(FillSelector, TheCloneSourceShowsNothingAndTheColourGetsOneSelectorForTheRun) {
  plat::test::Desktop desktop;
  init_palette_list();
  // Both the colours and the fill source are program-wide state, so copies are taken here and put
  // back at the end for the tests that follow.
  const CurrentColours saved = current_colours();
  const int16_t kept_source = fill_with_setting;
  quickdraw_rect_object area(kFillSelectorControl, kFillSelectorControl, ShortRect{0, 0, 20, 40}, ShortRect{0, 0, 20, 40});
  const ShortRect place{200, 200, 260, 300};
  // The title is a Pascal string: a length byte of 1, then the letter P.
  TbxWindowRecord* palette =
      tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x01P"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(palette, nullptr);
  // The area borrows the window's port, so it can't be drawn once the palette is disposed. Its
  // bounds, rows 10 to 29 and columns 10 to 49, fit the 60 by 100 window.
  area.port = &palette->port;
  area.bounds = ShortRect{10, 10, 30, 50};

  set_bucket_fill_source(kFillSourceClone);
  EXPECT_EQ(fill_selector_draw(&area), 0);
  // A real event is passed, so the 0 comes from the clone source and not from a missing event as
  // below.
  TbxEventRecord down{};
  EXPECT_EQ(fill_selector_click(&area, &down), 0);
  EXPECT_FALSE(current_fill_color_source().GetValue());
  EXPECT_FALSE(current_fill_gradient_source().GetValue());

  set_bucket_fill_source(kFillSourceColour);
  EXPECT_TRUE(current_fill_color_source().GetValue());
  // Set before the draw, which must pick it up: the pixel read below lies inside the bounds.
  current_colours().current = 0x3366CC;
  EXPECT_EQ(fill_selector_draw(&area), 1);
  CMainColorSelector* first = fill_selector_colour_selector();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(testkit::port_pixel(desktop, palette, 15, 20), 0x3366CCu) << "the swatch shows the main colour";
  EXPECT_EQ(fill_selector_click(&area, nullptr), 0) << "no event, no click";
  // Drawing again must reuse the selector, hence the pointer comparison.
  EXPECT_EQ(fill_selector_draw(&area), 1);
  EXPECT_EQ(fill_selector_colour_selector(), first);

  tbx_dispose_window(palette);
  set_bucket_fill_source(kept_source);
  current_colours() = saved;
}

}  // namespace
