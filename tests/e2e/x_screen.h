// The screen of a test's own X server read back as a picture, and where such pictures are
// written for people to look at (BRISAL_SCREENSHOT_DIR, else the test's scratch folder). Include
// it after every other header: Xlib's macros would break them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "png_image.h"
#include "tick_wait.h"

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

// A rectangle of the screen that has held still between two reads a tick apart: for a picture
// of what the program shows before a change, where nothing else tells that it has done drawing.
class XStillScreen {
 public:
  // Reads the rectangle into `picture`; true when it is what the previous call read.
  bool still(Display* dpy, const RECT& r, plat::test::RgbImage& picture) {
    picture = x_screen(dpy, r);
    const bool same = !picture.rgb.empty() && picture.rgb == last_.rgb && picture.width == last_.width;
    last_ = picture;
    return same;
  }

 private:
  plat::test::RgbImage last_;
};

// For a thread of the test's own: the rectangle read every 100 ms until it holds still between two
// reads, 20 s at most. The last read.
inline plat::test::RgbImage x_screen_still(Display* dpy, const RECT& r) {
  XStillScreen screen;
  plat::test::RgbImage now;
  for (int i = 0; i < 200 && !screen.still(dpy, r, now); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return now;
}

// For a thread of the test's own that drives the pointer while the program's thread is inside a
// modal loop (a menu's): reads the rectangle every 100 ms until more than `changed` of its pixels
// differ from `before` and it has held still since the read before, 20 s at most. The last read.
inline plat::test::RgbImage x_screen_changed(Display* dpy, const RECT& r, const plat::test::RgbImage& before,
                                             int changed = 100) {
  XStillScreen screen;
  plat::test::RgbImage now;
  for (int i = 0; i < 200; ++i) {
    const bool still = screen.still(dpy, r, now);
    int differing = before.rgb.size() == now.rgb.size() ? 0 : changed + 1;
    for (size_t p = 0; p + 2 < now.rgb.size() && differing <= changed; p += 3)
      differing += now.rgb[p] != before.rgb[p] || now.rgb[p + 1] != before.rgb[p + 1] || now.rgb[p + 2] != before.rgb[p + 2];
    if (still && differing > changed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return now;
}

// A drag with the first button that the program takes part by part, one part a tick: the press,
// then `moves` moves (`per_tick` of them a tick, 10 ms apart, for a stroke of a hand's speed),
// then the release. Each part reaches the server before the next tick (the connection is synced),
// so a program slowed by load still sees the press before the moves and the last move before
// the release.
//
//   case 2:
//     if (drag.not_done(step, probe)) return;
class XTickDrag {
 public:
  XTickDrag() = default;
  XTickDrag(POINT from, POINT to, int moves, int per_tick = 1)
      : from_(from), to_(to), moves_(moves), per_tick_(per_tick) {}
  // Not begun, or let go: a new drag may take its place.
  bool idle() const { return !pressed_; }
  // True (and `step` put back on this step) until the release is sent.
  bool not_done(int& step, Display* dpy) {
    if (!pressed_) {
      XTestFakeMotionEvent(dpy, -1, from_.x, from_.y, 0);
      XTestFakeButtonEvent(dpy, 1, True, 0);
      pressed_ = true;
    } else if (moved_ < moves_) {
      for (int i = 0; i < per_tick_ && moved_ < moves_; ++i) {
        ++moved_;
        XTestFakeMotionEvent(dpy, -1, from_.x + (to_.x - from_.x) * moved_ / moves_,
                             from_.y + (to_.y - from_.y) * moved_ / moves_, i == 0 ? 0 : 10);
      }
    } else {
      XTestFakeButtonEvent(dpy, 1, False, 0);
      XSync(dpy, False);
      pressed_ = false;
      moved_ = 0;
      return false;
    }
    XSync(dpy, False);
    --step;
    return true;
  }

 private:
  POINT from_{}, to_{};
  int moves_ = 1;
  int per_tick_ = 1;
  bool pressed_ = false;
  int moved_ = 0;
};

inline std::string picture_dir() {
  const char* d = std::getenv("BRISAL_SCREENSHOT_DIR");
  return d && *d ? std::string(d) + "/" : ::testing::TempDir();
}

}  // namespace e2e
