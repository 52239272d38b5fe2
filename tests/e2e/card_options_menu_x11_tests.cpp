// The options arrow of the Layers card on the X11 backend, on an X server of the test's own: a
// quick click of the server's pointer on the arrow (pressed and let go at once) pops the Layers
// palette's menu up and leaves it open; a click outside the menu then closes it without a choice.
// The screen with the menu open is written as a PNG file for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/dialogs/legacy_popup.h"
#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_session.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

// The layer's own tracker, watched: whether a menu is being tracked now, and its answer.
std::atomic<bool> g_tracking{false};
std::atomic<int> g_tracked{0};
std::atomic<int32_t> g_answer{-1};
PopupMenuTracker g_real = nullptr;

int32_t watched_tracker(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item) {
  g_tracking = true;
  ++g_tracked;
  const int32_t answer = g_real(menu, top, left, item);
  g_answer = answer;
  g_tracking = false;
  return answer;
}

class CardOptionsMenuX11 : public ProgramRun {};

TEST_F(CardOptionsMenuX11, AQuickClickOnACardsArrowLeavesItsMenuOpenUntilAClickOutside) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  // What the watch saw counts from this run: the test may run again in the same process.
  g_tracking = false;
  g_tracked = 0;
  g_answer = -1;
  g_real = popup_menu_tracker();
  popup_menu_tracker() = watched_tracker;
  // The menu's tracking loop holds the program's thread while it is open, so the pointer and the
  // screen are worked from a thread of the test's own.
  std::atomic<bool> done{false};
  std::atomic<bool> open_after_release{false}, open_after_outside{true};
  std::string failed;
  int step = 0;
  std::thread driver;
  plat::test::RgbImage picture;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        score_card_object* layers = score_card_at(kLayersCard);
        if (!layers || layers->Hidden() || !layers->palette || !layers->palette->window) {
          failed = "no Layers card on the screen";
          break;
        }
        ShortRect content{};
        tbx_window_screen_rect(layers->palette->window, kTbxContentRect, &content);
        const POINT arrow{content.left + layers->bounds.right - 6, content.top + layers->bounds.top + 8};
        const int width = DisplayWidth(probe, DefaultScreen(probe)), height = DisplayHeight(probe, DefaultScreen(probe));
        const RECT around{std::max(0, arrow.x - 260), std::max(0, arrow.y - 20), std::min(width, arrow.x + 40),
                          std::min(height, arrow.y + 260)};
        const POINT outside{arrow.x > 300 ? arrow.x - 300 : arrow.x + 200, std::min(height - 5, arrow.y + 250)};
        driver = std::thread([&, arrow, around, outside] {
          Display* dpy = probe;
          // Pressed and let go 40 ms later, as a person clicks; the menu read once it is drawn.
          const plat::test::RgbImage no_menu = e2e::x_screen_still(dpy, around);
          e2e::x_click(dpy, arrow.x, arrow.y, 0, 40);
          XFlush(dpy);
          picture = e2e::x_screen_changed(dpy, around, no_menu);
          open_after_release = g_tracking.load();
          e2e::x_click(dpy, outside.x, outside.y, 0, 40);
          XFlush(dpy);
          for (int i = 0; i < 200 && g_tracking; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          open_after_outside = g_tracking.load();
          done = true;
        });
        return;
      }
      default:
        if (!done && step < 240) return;
        break;
    }
    step = 999;
    quit_saving_nothing(main, 4);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  popup_menu_tracker() = g_real;
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(done.load());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "card_options_menu_x11.png", picture));
  EXPECT_EQ(g_tracked.load(), 1);
  EXPECT_TRUE(open_after_release.load()) << "the menu closed when the click's button was let go";
  EXPECT_FALSE(open_after_outside.load());
  EXPECT_EQ(g_answer.load() & 0xFFFF, 0);
}

}  // namespace
