// Ctrl held alone over a document on the X11 backend, on an X server of the test's own: the
// rectangle shape tool becomes the temporary layer adjuster and the property bar shows its page;
// Ctrl+M twice switches full-screen view on and off, which gives the keyboard to the frame, and
// Ctrl let go there, with the pointer resting, gives the tool its page back.
#include <cstdint>
#include <string>

#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tick_wait.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

int16_t bar_page() {
  PaletteRecord* property_bar = bar(kPropertyBar);
  return property_bar ? property_bar->current_page : -1;
}

void key(Display* dpy, KeySym sym, bool down) {
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, 0);
  XFlush(dpy);
}

class ModifierReleaseX11 : public ProgramRun {};

TEST_F(ModifierReleaseX11, CtrlLetGoAfterFullScreenWasLeftGivesTheToolItsPageBack) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  canvas* doc = nullptr;
  int16_t tool_page = -1, held_page = -1, page_after = -1;
  bool went_full_screen = false, left_full_screen = false;
  uint8_t active_after = 1;
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        tbxtest_push_answer(1);
        file_new_command();
        doc = current_canvas;
        if (!doc || !doc->window) {
          step = 99;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        select_tool(Vantyr::Brisal::Tools::kRectShapeTool);
        tool_page = bar_page();
        RECT shown{};
        GetWindowRect(static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow(), &shown);
        XTestFakeMotionEvent(probe, -1, shown.left + 80, shown.top + 60, 0);
        XFlush(probe);
        return;
      }
      case 2:
        key(probe, XK_Control_L, true);
        return;
      case 3: {
        // A move with Ctrl held brings the adjuster.
        POINT at{};
        GetCursorPos(&at);
        XTestFakeMotionEvent(probe, -1, at.x + 3, at.y + 2, 0);
        XFlush(probe);
        return;
      }
      case 4:
        if (wait.not_yet(step, temporary_adjust_active != 0)) return;
        held_page = bar_page();
        key(probe, XK_m, true);
        key(probe, XK_m, false);
        return;
      case 5:
        if (wait.not_yet(step, full_screen_flag() != 0)) return;
        went_full_screen = full_screen_flag() != 0;
        key(probe, XK_m, true);
        key(probe, XK_m, false);
        return;
      case 6:
        if (wait.not_yet(step, full_screen_flag() == 0)) return;
        left_full_screen = full_screen_flag() == 0;
        key(probe, XK_Control_L, false);
        return;
      case 7:
        if (wait.not_yet(step, temporary_adjust_active == 0)) return;
        active_after = temporary_adjust_active;
        page_after = bar_page();
        tbxtest_push_answer(3);  // nothing to keep
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      default:
        step = 99;
        tbxtest_clear_answers();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  EXPECT_NE(tool_page, kAdjusterElsewherePage);
  EXPECT_EQ(held_page, kAdjusterElsewherePage);
  EXPECT_TRUE(went_full_screen);
  EXPECT_TRUE(left_full_screen);
  EXPECT_EQ(active_after, 0);
  EXPECT_EQ(page_after, tool_page);
}

}  // namespace
