// Platform utilities and the globals the program hands the core library at start-up.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"
#include "win32_types.h"

class TQZPlatformUtilities {
 public:
  // Ticks of 1/60 second of the one clock.
  static int32_t TickCount();
  // Hands the URL to the desktop's browser. Only web and mail addresses (http, https, ftp,
  // mailto) are opened: the text may come from files, and a bare path or another scheme
  // would start whatever program the desktop associates with it. False when refused.
  static bool OpenURLInBrowser(const TQZStringUTF8& url);
  // True when the text is an address OpenURLInBrowser accepts.
  static bool IsBrowsableURL(const TQZStringUTF8& url);
};

struct TWIN_QZGlobals {
  static HINSTANCE ghInstance;
  static HWND ghMainFrame;
  static uint8_t gMMX;   // processor features, copied from the start-up flags
  static uint8_t gEMMX;
};
