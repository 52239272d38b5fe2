// The screen of a test's own X server read back as a picture, and where such pictures are
// written for people to look at (BRISAL_SCREENSHOT_DIR, else the test's scratch folder). Include
// it after every other header: Xlib's macros would break them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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

// A pixel of a picture as 0x00RRGGBB.
inline uint32_t picture_pixel(const plat::test::RgbImage& picture, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
  return static_cast<uint32_t>(picture.rgb[i]) << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2];
}

// The pixels of a rectangle (picture coordinates, cut to the picture) as 0x00RRGGBB, row by row.
template <typename Rect>
std::vector<uint32_t> pixels_in(const plat::test::RgbImage& picture, const Rect& r) {
  std::vector<uint32_t> out;
  for (int y = r.top; y < r.bottom && y < picture.height; ++y)
    for (int x = r.left; x < r.right && x < picture.width; ++x) out.push_back(picture_pixel(picture, x, y));
  return out;
}

// How many pixels of a rectangle of the picture, or of the whole picture, have the colour.
template <typename Rect>
int count_colour(const plat::test::RgbImage& picture, const Rect& r, uint32_t colour) {
  int n = 0;
  for (uint32_t p : pixels_in(picture, r)) n += p == colour;
  return n;
}
inline int count_colour(const plat::test::RgbImage& picture, uint32_t colour) {
  return count_colour(picture, RECT{0, 0, picture.width, picture.height}, colour);
}

// The server's own pointer: to (x, y) after `travel` ms, the first button pressed 10 ms later and
// released after `hold` ms.
inline void x_click(Display* dpy, int x, int y, unsigned long travel, unsigned long hold) {
  XTestFakeMotionEvent(dpy, -1, x, y, travel);
  XTestFakeButtonEvent(dpy, 1, True, 10);
  XTestFakeButtonEvent(dpy, 1, False, hold);
}

// A drag with the first button from one point to another in `steps` moves 10 ms apart, the
// button let go 10 ms after the last.
inline void x_drag(Display* dpy, POINT from, POINT to, int steps) {
  XTestFakeMotionEvent(dpy, -1, from.x, from.y, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  for (int i = 1; i <= steps; ++i)
    XTestFakeMotionEvent(dpy, -1, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 10);
  XTestFakeButtonEvent(dpy, 1, False, 10);
  XFlush(dpy);
}

inline std::string picture_dir() {
  const char* d = std::getenv("BRISAL_SCREENSHOT_DIR");
  return d && *d ? std::string(d) + "/" : ::testing::TempDir();
}

}  // namespace e2e
