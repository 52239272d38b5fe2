// What a Toolbox window shows at a point of its port once the layer has presented its back
// buffer (as its event loop does while it waits): the port's drawing, seen through the frame.
#pragma once

#include <cstdint>

#include "desktop.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace testkit {

inline uint32_t port_pixel(plat::test::Desktop& desktop, TbxWindowRecord* window, int h, int v) {
  tbx::present_window(window);
  desktop.run_until_idle();
  ShortRect frame, content;
  tbx_window_screen_rect(window, kTbxStructureRect, &frame);
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  const POINT at{h + content.left - frame.left, v + content.top - frame.top};
  return desktop.window_pixel(tbx_get_native_window(window), at) & 0x00FFFFFF;
}

}  // namespace testkit
