// What a Toolbox window shows at a point of its port once the layer has presented its back
// buffer (as its event loop does while it waits): the port's drawing, seen through the frame.
#pragma once

#include <cstdint>

#include "desktop.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace testkit {

// What the window shows at the point now, without presenting it first: a drawing that the
// program did not present itself is not there yet.
inline uint32_t shown_pixel(plat::test::Desktop& desktop, TbxWindowRecord* window, int h, int v) {
  desktop.run_until_idle();
  ShortRect frame, content;
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  const POINT at{h + content.left - frame.left, v + content.top - frame.top};
  return desktop.window_pixel(tbx_get_native_window(window), at) & 0x00FFFFFF;
}

inline uint32_t port_pixel(plat::test::Desktop& desktop, TbxWindowRecord* window, int h, int v) {
  tbx::present_window(window);
  return shown_pixel(desktop, window, h, v);
}

}  // namespace testkit
