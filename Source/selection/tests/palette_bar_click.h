// A press and release on a point of a palette window (its content's coordinates), handed to the
// palette as its window gets it: what a click on a list's scroll bar does.
#pragma once

#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_windows.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace seltest {

inline void click_palette_at(plat::test::Desktop& desktop, PaletteRecord* palette, int16_t h, int16_t v) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{content.left + h, content.top + v})
      .press(plat::test::Button::Left).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  down.where = ShortPoint{v, h};
  palette_window_click(palette->handlers, &down);
  // The bar tracks the button's state, not its events: the release stays queued, and the next
  // press anyone tracks in this process would take it for its own.
  tbx_flush_events(tbx_event_mask_of(kTbxMouseUp), 0);
}

}  // namespace seltest
