// What a dialog's item shows on the screen, read back from the window: a label that was not
// redrawn, or a pop-up's text, shows as dark pixels where the item stands.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "tbx_window.h"

// The dark pixels (darker than mid grey) inside the item's rectangle, less inset on every side
// (to keep clear of a frame and its shadow). The dialog is brought to the screen first.
inline int dark_pixels_in_dialog_item(TbxWindowRecord* d, int16_t item, int inset = 0) {
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  tbx::present_window(d);
  HWND native = tbx_get_native_window(d);
  POINT client{0, 0};
  ClientToScreen(native, &client);
  HDC dc = GetDC(native);
  int dark = 0;
  for (int v = r.top + inset; v < r.bottom - inset; ++v)
    for (int h = r.left + inset; h < r.right - inset; ++h) {
      const COLORREF px = GetPixel(dc, h + d->port.globalOriginH - client.x, v + d->port.globalOriginV - client.y);
      if (GetRValue(px) + GetGValue(px) + GetBValue(px) < 3 * 128) ++dark;
    }
  ReleaseDC(native, dc);
  return dark;
}
