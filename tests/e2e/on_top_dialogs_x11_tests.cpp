// Dialogs that stand over every other window, and the toolbox's tool strip, on the X11 backend,
// on an X server of the test's own, with the server's own keyboard and pointer: what a person
// types into the Resize dialog shows in its field and a click on its check box shows the box
// changed; an alert the dialog opens stands over it; holding the button on the rectangle
// selection's icon opens the strip with every member's picture, and releasing over the oval
// chooses that tool. The screens read back are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/bars_list.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/palette_obj.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/toolbox_flyout.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::picture_dir;
using e2e::pixels_in;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::x_screen;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kResizeItems = 25;
constexpr int16_t kWidthItem = 3, kKeepItem = 9;

void x_key(Display* dpy, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 10);
}

// Keys go where the pointer is when no window manager hands out the focus: over the window.
void point_at(Display* dpy, const RECT& r) {
  XTestFakeMotionEvent(dpy, -1, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
}

void x_type(Display* dpy, const char* text) {
  for (const char* c = text; *c; ++c) x_key(dpy, *c == '.' ? XK_period : static_cast<KeySym>(*c));
  XFlush(dpy);
}

// An item's rectangle on the screen (the dialog has no frame: its port is the whole window).
RECT item_on_screen(TbxWindowRecord* dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  const int h = dialog->port.globalOriginH, v = dialog->port.globalOriginV;
  return RECT{h + r.left, v + r.top, h + r.right, v + r.bottom};
}

RECT window_on_screen(TbxWindowRecord* window) {
  ShortRect r{};
  tbx_window_screen_rect(window, kTbxStructureRect, &r);
  return RECT{r.left, r.top, r.right, r.bottom};
}

std::string item_text(TbxWindowRecord* dialog, int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  unsigned char text[256] = {};
  if (handle) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool is_resize_dialog(TbxWindowRecord* w) { return w && tbx_count_dialog_items(w) == kResizeItems; }

class OnTopDialogsX11 : public ProgramRun {
 protected:
  // A document is made and the Resize dialog opened; while it is up, `dialog_step` is called
  // once a tick with the dialog and the tick's number (from 0) until it answers true. Then the
  // document is closed unsaved and the program quits. True when the steps were all taken.
  bool with_resize_dialog(const std::function<bool(TbxWindowRecord*, int)>& dialog_step) {
    plat::test::PrivateXServer server;
    if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) {
      skipped = why;
      return false;
    }
    int step = 0, dialog_tick = 0, waited = 0;
    bool done = false;
    canvas* doc = nullptr;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main) return;
      if (++waited > 400) {  // something never came: give up rather than hang
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
      }
      switch (step) {
        case 0:
          step = 1;
          return;
        case 1:
          step = 2;
          doc = create_canvas(300, 400, e2e::scratch_document("on-top-dialogs-x11"), 0xFFFFFF, false);
          if (!doc || !open_document_window(doc, false, "") || !doc->window) {
            step = 9;
            PostMessageA(main, WM_CLOSE, 0, 0);
          }
          return;
        case 2: {
          step = 3;  // the command runs the dialog's loop; the ticks go on inside it
          CommandInvocation invocation = performed_invocation();
          run_command_by_name("MenuCanvas|Resize", &invocation);
          step = 4;
          return;
        }
        case 3: {
          TbxWindowRecord* dialog = nullptr;
          for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow)
            if (w->visible && is_resize_dialog(w)) dialog = w;
          if (!dialog) return;
          if (dialog_tick++ == 0) return;  // let it draw first
          if (!done && dialog_step(dialog, dialog_tick - 2)) done = true;
          if (done && tbx_front_window() == dialog) {
            x_key(probe, XK_Escape);
            XFlush(probe);
          }
          return;
        }
        case 4:
          step = 5;
          tbxtest_push_answer(3);  // Don't Save
          PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
          return;
        default:
          tbxtest_clear_answers();
          Ticker::stop();
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run_afresh();
    XCloseDisplay(probe);
    probe = nullptr;
    return done && step >= 5;
  }

  Display* probe = nullptr;
  std::string skipped;
};

TEST_F(OnTopDialogsX11, WhatIsTypedIntoTheResizeFieldAndAClickOnItsCheckBoxShowAtOnce) {
  plat::test::RgbImage field_before, field_after, keep_before, keep_after, whole;
  std::string typed;
  int16_t keep_was = -1, keep_now = -1;
  // A busy machine may take more than a tick to handle the keys or the click: each step waits for
  // the dialog to have them, then for the screen to show them.
  int phase = 0;
  e2e::TickWait wait;
  e2e::XStillScreen field_drawn;
  auto whole_of = [](const plat::test::RgbImage& p) { return pixels_in(p, RECT{0, 0, p.width, p.height}); };
  const bool finished = with_resize_dialog([&](TbxWindowRecord* dialog, int) {
    switch (phase) {
      case 0:
        if (wait.pending(field_drawn.still(probe, item_on_screen(dialog, kWidthItem), field_before))) return false;
        point_at(probe, item_on_screen(dialog, kWidthItem));
        x_type(probe, "123");
        phase = 1;
        return false;
      case 1:
        if (wait.pending(item_text(dialog, kWidthItem) == "123")) return false;
        phase = 2;
        return false;
      case 2: {
        field_after = x_screen(probe, item_on_screen(dialog, kWidthItem));
        if (wait.pending(whole_of(field_after) != whole_of(field_before))) return false;
        typed = item_text(dialog, kWidthItem);
        const RECT keep = item_on_screen(dialog, kKeepItem);
        keep_before = x_screen(probe, keep);
        keep_was = tbx_get_dialog_item_value(dialog, kKeepItem);
        e2e::x_click(probe, keep.left + 6, (keep.top + keep.bottom) / 2, 0, 30);
        XSync(probe, False);
        phase = 3;
        return false;
      }
      case 3:
        if (wait.pending(tbx_get_dialog_item_value(dialog, kKeepItem) != keep_was)) return false;
        phase = 4;
        return false;
      default:
        keep_after = x_screen(probe, item_on_screen(dialog, kKeepItem));
        if (wait.pending(whole_of(keep_after) != whole_of(keep_before))) return false;
        keep_now = tbx_get_dialog_item_value(dialog, kKeepItem);
        whole = x_screen(probe, window_on_screen(dialog));
        return true;
    }
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(finished);
  ASSERT_FALSE(whole.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "resize_dialog_typed_x11.png", whole));
  EXPECT_EQ(typed, "123");
  // The field showed the width selected; now it shows what was typed.
  EXPECT_NE(whole_of(field_before), whole_of(field_after));
  EXPECT_NE(keep_was, keep_now);
  EXPECT_NE(whole_of(keep_before), whole_of(keep_after));
}

TEST_F(OnTopDialogsX11, AnAlertOfTheAlwaysOnTopResizeDialogStandsOverIt) {
  TbxWindowRecord* resize = nullptr;
  plat::test::RgbImage dialog_alone, with_alert;
  RECT alert_rect{}, dialog_rect{}, screen{};
  bool alert_seen = false, typed = false;
  e2e::TickWait wait;
  e2e::XStillScreen dialog_drawn;
  const bool finished = with_resize_dialog([&](TbxWindowRecord* dialog, int tick) {
    if (!typed) {
      resize = dialog;
      dialog_rect = window_on_screen(dialog);
      screen = RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))};
      if (wait.pending(dialog_drawn.still(probe, screen, dialog_alone))) return false;
      typed = true;
      // Too small a width: OK refuses it with an alert.
      point_at(probe, item_on_screen(dialog, kWidthItem));
      x_type(probe, "0.1");
      x_key(probe, XK_Return);
      XFlush(probe);
      return false;
    }
    TbxWindowRecord* front = tbx_front_window();
    if (!front || front == dialog) return tick > 80;
    alert_seen = true;
    alert_rect = window_on_screen(front);
    with_alert = x_screen(probe, screen);
    // The alert drawn: its black frame along its top edge.
    const RECT top{alert_rect.left, alert_rect.top, alert_rect.right, alert_rect.top + 1};
    if (wait.pending(e2e::count_colour(with_alert, top, 0x000000) > (top.right - top.left) * 9 / 10)) return false;
    x_key(probe, XK_Return);  // the alert's OK
    XFlush(probe);
    return true;
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(finished);
  ASSERT_NE(resize, nullptr);
  ASSERT_TRUE(alert_seen);
  ASSERT_FALSE(with_alert.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "resize_dialog_alert_x11.png", with_alert));
  // Where the alert and the dialog overlap the screen shows the alert: its black frame runs along
  // its top edge across the dialog, and what the dialog showed there is covered.
  RECT over{};
  ASSERT_TRUE(IntersectRect(&over, &alert_rect, &dialog_rect));
  ASSERT_GT(over.right - over.left, 20);
  ASSERT_EQ(over.top, alert_rect.top);  // the alert's top edge lies on the dialog
  const RECT top_edge{over.left, over.top, over.right, over.top + 1};
  const int edge = top_edge.right - top_edge.left;
  EXPECT_GT(e2e::count_colour(with_alert, top_edge, 0x000000), edge * 9 / 10);
  EXPECT_NE(pixels_in(dialog_alone, over), pixels_in(with_alert, over));
}

TEST_F(OnTopDialogsX11, HoldingTheSelectionIconOpensTheStripWithEveryMembersPicture) {
  plat::test::PrivateXServer server;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  int step = 0, waited = 0;
  rect_rb_icon_object* icon = nullptr;
  TbxWindowRecord* strip = nullptr;
  plat::test::RgbImage picture;
  std::vector<RECT> cells;
  int16_t tool_after = 0;
  e2e::TickWait wait;
  // The dark strokes of a member's picture inside its cell, not the strip's blank face.
  auto dark_in_cell = [](const plat::test::RgbImage& strip_picture, const RECT& c) {
    const RECT inner{c.left + 3, c.top + 3, c.right - 3, c.bottom - 3};
    int dark = 0;
    for (uint32_t p : pixels_in(strip_picture, inner)) dark += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 200;
    return dark;
  };
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main) return;
    if (++waited > 400) {
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step) {
      case 0:
        step = 1;
        return;
      case 1: {
        if (!toolbox || !toolbox->window || !toolbox->page_record) return;
        for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next) {
          auto* i = dynamic_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
          if (i && i->object_id == T::kRectSelectionTool && i->slot_group && i->ShownInSlot()) icon = i;
        }
        if (!icon) return;
        ShortRect content{};
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
        step = 2;
        XTestFakeMotionEvent(probe, -1, content.left + (icon->bounds.left + icon->bounds.right) / 2,
                             content.top + (icon->bounds.top + icon->bounds.bottom) / 2, 0);
        XTestFakeButtonEvent(probe, 1, True, 10);
        XFlush(probe);
        return;
      }
      case 2: {
        TbxWindowRecord* front = tbx_front_window();
        if (!front || front == toolbox->window || front->definition != kTbxPlainBoxProc) return;
        strip = front;
        const int16_t w = static_cast<int16_t>(icon->bounds.right - icon->bounds.left);
        const int16_t h = static_cast<int16_t>(icon->bounds.bottom - icon->bounds.top);
        for (int16_t n = 0; n < icon->slot_group->member_count; ++n) {
          const ShortRect c = flyout_cell_rect(n, w, h);
          cells.push_back(RECT{c.left, c.top, c.right, c.bottom});
        }
        step = 3;
        return;
      }
      case 3: {
        // Every member's picture drawn in the strip.
        ShortRect content{};
        tbx_window_screen_rect(strip, kTbxContentRect, &content);
        picture = x_screen(probe, RECT{content.left, content.top, content.right, content.bottom});
        bool drawn = true;
        for (const RECT& c : cells) drawn = drawn && dark_in_cell(picture, c) > 8;
        if (wait.pending(drawn)) return;
        // Over the second member, the oval selection; let go there at the next tick, once the
        // strip has followed the pointer.
        const RECT& oval = cells.at(1);
        XTestFakeMotionEvent(probe, -1, content.left + (oval.left + oval.right) / 2,
                             content.top + (oval.top + oval.bottom) / 2, 0);
        XSync(probe, False);
        step = 40;
        return;
      }
      case 40:
        XTestFakeButtonEvent(probe, 1, False, 0);
        XSync(probe, False);
        step = 4;
        return;
      case 4:
        // The release taken and the tool changed.
        tool_after = current_tool_id();
        if (!wait.pending(tool_after == T::kOvalSelectionTool)) step = 5;
        return;
      default:
        tool_after = current_tool_id();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 5);
  ASSERT_FALSE(picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "tool_strip_x11.png", picture));
  ASSERT_EQ(cells.size(), 4u);  // rectangle, oval, lasso, polygon
  // Every cell shows the dark strokes of its member's picture, not the strip's blank face.
  for (const RECT& c : cells) EXPECT_GT(dark_in_cell(picture, c), 8) << c.left;
  EXPECT_EQ(tool_after, T::kOvalSelectionTool);
}

}  // namespace
