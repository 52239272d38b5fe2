// The screen of a test's own X server read back as a picture, and where such pictures are
// written for people to look at (BRISAL_SCREENSHOT_DIR, else the test's scratch folder). Include
// it after every other header: Xlib's macros would break them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "png_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace e2e {

inline plat::test::RgbImage x_screen(Display* dpy, const RECT& r) {
  plat::test::RgbImage out;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, static_cast<unsigned>(r.right - r.left),
                          static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
  if (!img) return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      out.rgb.push_back(static_cast<uint8_t>(p >> 16));
      out.rgb.push_back(static_cast<uint8_t>(p >> 8));
      out.rgb.push_back(static_cast<uint8_t>(p));
    }
  XDestroyImage(img);
  return out;
}

inline std::string picture_dir() {
  const char* d = std::getenv("BRISAL_SCREENSHOT_DIR");
  return d && *d ? std::string(d) + "/" : ::testing::TempDir();
}

}  // namespace e2e
