// The menu bar on the X11 backend, on an X server of the test's own: the File menu opened by a
// click of the server's own pointer on its title, and the screen read back from the server: the
// picture (written as a PNG file for people to look at, BRISAL_SCREENSHOT_DIR or the test's
// scratch folder) shows the opened menu with its items and their shortcuts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "clock.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "user_session.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

// Pixels of the menu's face (light) and of its texts (dark) in a picture.
struct Tones {
  int light = 0, dark = 0;
};
Tones tones_of(const plat::test::RgbImage& picture) {
  Tones t;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
    if (r >= 0xE8 && g >= 0xE8 && b >= 0xE8) ++t.light;
    if (r < 0x50 && g < 0x50 && b < 0x50) ++t.dark;
  }
  return t;
}

class MenuBarX11 : public ProgramRun {};

TEST_F(MenuBarX11, TheFileMenuOpensUnderItsTitleWithItsItems) {
  // The program on the test's own X server instead of the headless desktop.
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  // The menu's tracking loop holds the program's thread while the menu is open, so the
  // pointer, the screen and the Escape key are worked from a thread of the test's own, over the
  // test's connection (which nothing else uses meanwhile).
  int step = 0;
  std::atomic<bool> done{false};
  std::thread driver;
  plat::test::RgbImage closed, opened;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        // The menu bar runs along the top of the client area; File is its first title.
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        const int bottom = std::min<int>(origin.y + 520, DisplayHeight(probe, DefaultScreen(probe)));
        const RECT below{origin.x, origin.y, origin.x + 230, bottom};
        const POINT title{origin.x + 16, origin.y - GetSystemMetrics(SM_CYMENU) / 2};
        driver = std::thread([&, below, title] {
          Display* dpy = probe;
          // The frame drawn, then the menu opened and drawn over it.
          closed = e2e::x_screen_still(dpy, below);
          XTestFakeMotionEvent(dpy, -1, title.x, title.y, 0);
          XTestFakeButtonEvent(dpy, 1, True, 0);
          XTestFakeButtonEvent(dpy, 1, False, 10);
          XFlush(dpy);
          opened = e2e::x_screen_changed(dpy, below, closed, 30000);
          // Escape closes the menu, a second one leaves the menu bar.
          const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
          for (int i = 0; i < 2; ++i) {
            XTestFakeKeyEvent(dpy, escape, True, 0);
            XTestFakeKeyEvent(dpy, escape, False, 10);
            XFlush(dpy);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
          }
          done = true;
        });
        return;
      }
      default:
        if (!done && step < 240) return;
        step = 99;
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(opened.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "file_menu_x11.png", opened));
  // Closed, the area shows the frame's grey (and whatever palette stands there); opened, a light
  // menu of some twenty items with their dark texts and shortcuts covers much of it.
  const Tones before = tones_of(closed), after = tones_of(opened);
  EXPECT_GT(after.light, 40000);
  EXPECT_GT(after.light, before.light + 30000);
  EXPECT_GT(after.dark, 1000);
}

}  // namespace
