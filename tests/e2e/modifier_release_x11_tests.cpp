// Ctrl held alone over a document on the X11 backend, on an X server of the test's own: the
// rectangle shape tool becomes the temporary layer adjuster and the property bar shows its page;
// Ctrl+M twice switches full-screen view on and off, which gives the keyboard to the frame, and
// Ctrl let go there, with the pointer resting, gives the tool its page back. The space bar held
// the same way lends the brush tool's place to the grabber, which goes when the space bar is let
// go at the frame.
#include <cstdint>
#include <string>

#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tick_wait.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/document_mouse.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;

int16_t bar_page() {
  PaletteRecord* property_bar = bar(kPropertyBar);
  return property_bar ? property_bar->current_page : -1;
}

void key(Display* dpy, KeySym sym, bool down) {
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, 0);
  XFlush(dpy);
}

// A key held over a document, full-screen view switched on and off with Ctrl+M, and the key let
// go once the frame has the keyboard: what the key's press brought, and whether it ended.
struct HeldKey {
  int16_t tool;
  KeySym key;
  bool (*brought)();  // what holding the key over the document brings
  bool (*ended)();    // what its release must give back
};

struct Seen {
  bool finished = false, brought = false, went_full_screen = false, left_full_screen = false, ended = false;
  int16_t tool_page = -1, held_page = -1, page_after = -1;
};

class ModifierReleaseX11 : public ProgramRun {
 protected:
  // False when the test's X server cannot be had (the reason in why).
  bool hold_through_full_screen(const HeldKey& held, Seen& run, std::string& why) {
    plat::test::PrivateXServer server;
    Display* probe = nullptr;
    why = e2e::move_program_to_x_server(desktop, server, probe);
    if (!why.empty()) return false;
    // Ctrl+M needs Ctrl pressed for it unless Ctrl is the key held.
    const bool own_ctrl = held.key != XK_Control_L;
    canvas* doc = nullptr;
    e2e::TickWait wait;
    const auto open = [&] { return doc = e2e::document_from_file_new(); };
    run.finished = run_document_script(open, 8, [&](int& step) {
      switch (step++) {
        case 1: {
          select_tool(held.tool);
          run.tool_page = bar_page();
          RECT shown{};
          GetWindowRect(static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow(), &shown);
          XTestFakeMotionEvent(probe, -1, shown.left + 80, shown.top + 60, 0);
          XFlush(probe);
          return;
        }
        case 2:
          key(probe, held.key, true);
          return;
        case 3: {
          // A move with the key held brings what it brings.
          POINT at{};
          GetCursorPos(&at);
          XTestFakeMotionEvent(probe, -1, at.x + 3, at.y + 2, 0);
          XFlush(probe);
          return;
        }
        case 4:
          if (wait.not_yet(step, held.brought())) return;
          run.brought = held.brought();
          run.held_page = bar_page();
          if (own_ctrl) key(probe, XK_Control_L, true);
          key(probe, XK_m, true);
          key(probe, XK_m, false);
          return;
        case 5:
          if (wait.not_yet(step, full_screen_flag() != 0)) return;
          run.went_full_screen = full_screen_flag() != 0;
          key(probe, XK_m, true);
          key(probe, XK_m, false);
          return;
        case 6:
          if (wait.not_yet(step, full_screen_flag() == 0)) return;
          run.left_full_screen = full_screen_flag() == 0;
          if (own_ctrl) key(probe, XK_Control_L, false);
          return;
        case 7:
          key(probe, held.key, false);
          return;
        case 8:
          if (wait.not_yet(step, held.ended())) return;
          run.ended = held.ended();
          run.page_after = bar_page();
          tbxtest_push_answer(3);  // nothing to keep
          PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
          return;
      }
    });
    XCloseDisplay(probe);
    return true;
  }
};

TEST_F(ModifierReleaseX11, CtrlLetGoAfterFullScreenWasLeftGivesTheToolItsPageBack) {
  const HeldKey ctrl{Vantyr::Brisal::Tools::kRectShapeTool, XK_Control_L, [] { return temporary_adjust_active != 0; },
                     [] { return temporary_adjust_active == 0; }};
  Seen run;
  if (std::string why; !hold_through_full_screen(ctrl, run, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.tool_page, kAdjusterElsewherePage);
  EXPECT_TRUE(run.brought);
  EXPECT_EQ(run.held_page, kAdjusterElsewherePage);
  EXPECT_TRUE(run.went_full_screen);
  EXPECT_TRUE(run.left_full_screen);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.page_after, run.tool_page);
}

TEST_F(ModifierReleaseX11, TheSpaceBarLetGoAfterFullScreenWasLeftTakesTheGrabberAway) {
  const HeldKey space{Vantyr::Brisal::Tools::kBrushTool, XK_space, [] { return current_tool_id() == Vantyr::Brisal::Tools::kHandTool; },
                      [] { return current_tool_id() == Vantyr::Brisal::Tools::kBrushTool && tool_stack().pushed_count() == 0; }};
  Seen run;
  if (std::string why; !hold_through_full_screen(space, run, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.brought);
  EXPECT_TRUE(run.went_full_screen);
  EXPECT_TRUE(run.left_full_screen);
  EXPECT_TRUE(run.ended);
}

}  // namespace
