/*
 * Opens and closes the palettes' untitled pop-up windows; closing accepts null, so a failed open
 * needs no check.
 */
#include "palettes/popup_windows.h"

#include "tbx_window.h"
#include "TbxWindowRecord.h"

TbxWindowRecord* open_popup_window(const ShortRect& screen_rect) {
  unsigned char empty_title[1] = {0};
  return tbx_new_window(&screen_rect, empty_title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
}

void close_popup_window(TbxWindowRecord* window) {
  if (window) tbx_dispose_window(window);
}
