// The brush tool's context menu on the X11 backend and an X server of the test's own: a right
// click of the server's pointer over the document pops the menu up with the current category's
// variants after its own items; the first item, chosen with the server's keys, makes the brush
// larger by the size step. The screen with the menu open is written as a PNG file for people to
// look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/frame/run_loop.h"
#include "brush_variant_record.h"
#include "app/files/preference_fields.h"
#include "document/tree/canvas_creation.h"
#include "paint/brush_substitution.h"
#include "palettes/context_menus/CContextMenu.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "user_session.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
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
using Vantyr::Brisal::Palettes::kBrushContextMenu;
namespace tools = Vantyr::Brisal::Tools;

double brush_radius() { return the_brush_substitution().variant().radius; }

void press(Display* dpy, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 10);
  XFlush(dpy);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

class ToolContextMenuX11 : public ProgramRun {};

TEST_F(ToolContextMenuX11, ARightClickWithTheBrushPopsUpItsMenuAndItsFirstItemMakesTheBrushLarger) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  // The menu's tracking loop holds the program's thread while it is open, so the pointer, the
  // keys and the screen are worked from a thread of the test's own.
  std::atomic<bool> done{false};
  std::atomic<int> items_while_open{0};
  int step = 0;
  std::thread driver;
  std::string failed;
  double before = 0, after = 0, step_size = 0;
  plat::test::RgbImage picture;
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(200, 260, e2e::scratch_document("tool-context-menu-x11"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) {
          failed = "no document";
          break;
        }
        set_tool_by_index(static_cast<int16_t>(tools::kBrushTool - 1));
        return;
      }
      case 2: {
        before = brush_radius();
        step_size = brush_size_step();
        const POINT on_document = e2e::screen_of(current_edit_area(), 60, 50);
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        const int right = std::min<int>(origin.x + 480, DisplayWidth(probe, DefaultScreen(probe)));
        const int bottom = std::min<int>(origin.y + 600, DisplayHeight(probe, DefaultScreen(probe)));
        const RECT around{origin.x, origin.y, right, bottom};
        driver = std::thread([&, on_document, around] {
          Display* dpy = probe;
          // The menu read once it is drawn over the window.
          const plat::test::RgbImage no_menu = e2e::x_screen_still(dpy, around);
          XTestFakeMotionEvent(dpy, -1, on_document.x, on_document.y, 0);
          XTestFakeButtonEvent(dpy, 3, True, 0);
          XTestFakeButtonEvent(dpy, 3, False, 40);
          XFlush(dpy);
          picture = e2e::x_screen_changed(dpy, around, no_menu);
          if (TbxMenuHandle menu = tbx_find_menu(kBrushContextMenu)) items_while_open = tbx_count_menu_items(menu);
          press(dpy, XK_Down);
          press(dpy, XK_Return);
          done = true;
        });
        return;
      }
      default:
        if (!done && step < 240) return;
        // The item's command taken.
        after = brush_radius();
        if (wait.not_yet(step, after != before)) return;
        break;
    }
    step = 999;
    quit_saving_nothing(main, 4);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(done.load());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_context_menu_x11.png", picture));
  // The menu's own seven items and the variants after them; once it is closed it is gone again.
  EXPECT_GT(items_while_open.load(), 7);
  EXPECT_EQ(tbx_find_menu(kBrushContextMenu), nullptr);
  ASSERT_GT(before, 0.0);
  EXPECT_NEAR(after, std::min(before + step_size, 750.0), 0.02);
}

}  // namespace
