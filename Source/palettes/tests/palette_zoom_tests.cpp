// The zoom box of palette windows: the zoomed and normal sizes in turn, by page where the palette
// zooms by page, and nothing while no palette is open.
#include <gtest/gtest.h>

#include "TbxWindowRecord.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "tbx_window.h"

namespace {

class PaletteZoom : public testing::Test {
 protected:
  void SetUp() override {
    init_palette_list();
    const ShortRect place{100, 100, 200, 300};
    palette.window =
        tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x01Z"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(palette.window, nullptr);
    palette.width = 200;
    palette.height = 100;
  }
  void TearDown() override {
    palette_list().clear();
    if (palette.window) tbx_dispose_window(palette.window);
  }
  int16_t Height() const { return static_cast<int16_t>(palette.window->port.portRect.bottom - palette.window->port.portRect.top); }
  int16_t Width() const { return static_cast<int16_t>(palette.window->port.portRect.right - palette.window->port.portRect.left); }

  plat::test::Desktop desktop;
  PaletteRecord palette;
};

TEST_F(PaletteZoom, APaletteTakesItsZoomedSizeAndBackInTurn) {
  palette.zoomed_height = 40;
  palette.zoomed_width = 200;
  zoom_palette(&palette);
  EXPECT_EQ(palette.zoomed, 0) << "no palette is open";
  palette_list().push_back(&palette);
  zoom_palette(&palette);
  EXPECT_EQ(palette.zoomed, 1);
  EXPECT_EQ(Height(), 40);
  zoom_palette(&palette);
  EXPECT_EQ(palette.zoomed, 0);
  EXPECT_EQ(Height(), 100);
  // With only a zoomed width the window widens.
  palette.zoomed_height = 0;
  palette.zoomed_width = 260;
  zoom_palette(&palette);
  EXPECT_EQ(Width(), 260);
  EXPECT_EQ(Height(), 100);
}

// A window without cards folds up and opens by its zoom box when its closed state is toggled.
TEST_F(PaletteZoom, TheClosedStateToggleOfAWindowWithoutCardsFollowsItsZoomBox) {
  palette_list().push_back(&palette);
  palette.zoomed_height = 40;
  toggle_palette_closed(&palette);
  EXPECT_EQ(palette.zoomed, 1);
  EXPECT_EQ(Height(), 40);
  toggle_palette_closed(&palette);
  EXPECT_EQ(palette.zoomed, 0);
  EXPECT_EQ(Height(), 100);
}

TEST_F(PaletteZoom, APaletteThatZoomsByPageTogglesItsPage) {
  palette_list().push_back(&palette);
  PalettePageRecord page;
  page.id = 4;
  page.width = 180;
  page.height = 90;
  page.zoomed_width = 180;
  page.zoomed_height = 30;
  palette.current_page = 4;
  palette.page_record = &page;
  palette.flags |= kPaletteZoomByPage;
  zoom_palette(&palette);
  EXPECT_EQ(page.zoomed, 1);
  EXPECT_EQ(palette.zoomed, 0);
  EXPECT_EQ(Height(), 30);
  zoom_palette(&palette);
  EXPECT_EQ(page.zoomed, 0);
  EXPECT_EQ(Height(), 90);
  // A page number without its page: nothing.
  palette.page_record = nullptr;
  zoom_palette(&palette);
  EXPECT_EQ(Height(), 90);
  palette.page_record = &page;
  // Not zooming by page, a page with a zoomed size stays as it is.
  palette.flags &= ~kPaletteZoomByPage;
  zoom_palette(&palette);
  EXPECT_EQ(page.zoomed, 0);
  EXPECT_EQ(palette.current_page, 4);
}

}  // namespace
