// A headless desktop for the window, event and menu tests; every window a test makes is gone,
// and the queue empty, when the test ends.
#pragma once

#include <gtest/gtest.h>

#include "desktop.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

class TbxDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
  }
  // A document window with a close box, content at (left, top) of the given size.
  static TbxWindowRecord* window(int16_t left, int16_t top, int16_t width, int16_t height,
                                 TbxWindowRecord* behind = kTbxInFront, bool visible = true) {
    ShortRect r{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    static const unsigned char title[] = "\x04Test";
    return tbx_new_window(&r, title, visible, kTbxZoomDocProc, behind, true, 0);
  }
  // The next event that is not a null event, waiting at most `ticks`.
  static TbxEventRecord next(uint32_t ticks = 120, uint16_t mask = kTbxEveryEvent) {
    TbxEventRecord e;
    tbx_wait_next_event(mask, &e, ticks, nullptr);
    return e;
  }
  // What the person sees of the window's content at local (h, v).
  uint32_t content_pixel(TbxWindowRecord* w, int h, int v) {
    desktop.run_until_idle();
    ShortRect frame, content;
    tbx_window_screen_rect(w, kTbxStructureRect, &frame);
    tbx_window_screen_rect(w, kTbxContentRect, &content);
    return desktop.window_pixel(tbx_get_native_window(w), POINT{content.left - frame.left + h, content.top - frame.top + v}) &
           0xFFFFFF;
  }
  // An update procedure of the program's that paints the window red.
  static void paint_red_on_update(const TbxEventRecord& event) {
    auto* w = reinterpret_cast<TbxWindowRecord*>(event.message);
    tbx_begin_window_redraw(w);
    tbx_set_current_port(&w->port);
    const RgbColor16 red{0xFFFF, 0, 0};
    tbx_set_fore_color(&red);
    tbx_fill_rect(&w->port.portRect);
    tbx_end_window_redraw(w);
  }
  plat::test::Desktop desktop;
};
