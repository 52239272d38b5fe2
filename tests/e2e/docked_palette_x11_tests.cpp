// The start of a program with no settings, on an X server of the test's own as large as a common
// screen: the shipped layouts dock no palette along the main window's edges, so the middle of the
// client area's bottom shows the bare background, nothing cut by the screen's edge; along the left
// edge under the Toolbox lies the brush drawer's strip, the only window of the layouts there. The
// screen is written as a PNG file for people to look at.
#include <cstdint>
#include <string>

#include "Framework/ItemFactory.h"
#include "Framework/Windows/DockedWindows.h"
#include "Framework/Windows/Win/CustomWindow.h"
#include "Framework/Windows/Win/Drawer.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;
using namespace Vantyr::Brisal::Framework;

class DockedPaletteX11 : public ProgramRun {};

TEST_F(DockedPaletteX11, AtStartNoPaletteSitsAtTheBottomAndTheDrawerStripLiesUnderTheToolbox) {
  plat::test::PrivateXServer server("1600x1000x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  int custom_windows = 0;
  size_t docked_places = 99;
  bool drawer_shown = false;
  RECT drawer{}, client{};
  plat::test::RgbImage screen;
  e2e::TickWait wait(120);
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0: {
        Win::Drawer* found = nullptr;
        for (IFrameworkObject* top : ItemFactory::Instance()->Collected())
          if (auto* d = dynamic_cast<Win::Drawer*>(top)) found = d;
        drawer_shown = found && found->GetHandle() && IsWindowVisible(found->GetHandle());
        if (wait.not_yet(step, drawer_shown)) return;
        GetWindowRect(found->GetHandle(), &drawer);
        return;
      }
      case 1:
      case 2:
      case 3:
        // A palette of the layouts would fade in over these ticks.
        return;
      case 4: {
        for (IFrameworkObject* top : ItemFactory::Instance()->Collected())
          custom_windows += dynamic_cast<Win::CustomWindow*>(top) != nullptr;
        docked_places = DockedWindows::Instance().Places().size();
        GetClientRect(main, &client);
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
        screen = x_screen(probe, RECT{0, 0, 1600, 1000});
        return;
      }
      default:
        step = 99;
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_TRUE(drawer_shown);
  ASSERT_FALSE(screen.rgb.empty());
  EXPECT_TRUE(plat::test::write_png(picture_dir() + "docked_palette_x11.png", screen));
  EXPECT_EQ(custom_windows, 0);
  EXPECT_EQ(docked_places, 0u);
  // The middle third of the client area's lowest 200 pixels, down to the screen's edge, is one
  // colour: the background, with no panel, outline or label on it.
  const int32_t third = (client.right - client.left) / 3;
  const RECT bottom_middle{client.left + third, std::max<LONG>(client.top, client.bottom - 200), client.left + 2 * third,
                           std::min<LONG>(client.bottom, 1000)};
  ASSERT_GT(bottom_middle.bottom, bottom_middle.top);
  const uint32_t background = e2e::picture_pixel(screen, bottom_middle.left, bottom_middle.top);
  const int area = (bottom_middle.right - bottom_middle.left) * (bottom_middle.bottom - bottom_middle.top);
  EXPECT_EQ(e2e::count_colour(screen, bottom_middle, background), area);
  // The drawer's strip: shut, the drawer lies beyond the client area's left edge but for its strip
  // below the Toolbox, whose column of recent brushes is painted in its light fill.
  EXPECT_LT(drawer.left, client.left);
  EXPECT_GT(drawer.right, client.left);
  EXPECT_GT(drawer.top, client.top);
  const RECT strip{client.left, drawer.top, drawer.right, drawer.bottom};
  EXPECT_GT(e2e::count_colour(screen, strip, 0x00F6F6F6u), 1000);
}

}  // namespace
