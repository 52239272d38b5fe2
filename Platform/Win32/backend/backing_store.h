// The pixels a surface last presented. Every display backend keeps them, to repaint exposed
// areas and to build masks and answer hit tests from what the program drew.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend.h"

namespace plat {

// COLORREF is 0x00BBGGRR; pixels are 0xAARRGGBB in memory order B, G, R, A.
inline uint32_t colorref_to_rgb(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Whether a surface point lies in any of a shape's rectangles.
inline bool in_rects(const std::vector<RECT>& rects, int x, int y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

struct BackingStore {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  // Whether a surface point has been presented (points beyond the last present have not).
  bool holds(int x, int y) const { return x < width && y < height; }

  // Copies a rectangle of the view (clipped by prepare) into the store, row by row.
  void copy_rows(const PixelView& view, const RECT& r) {
    if (r.right <= r.left) return;
    for (int y = r.top; y < r.bottom; ++y)
      std::copy_n(view.pixels + static_cast<size_t>(y) * view.stride + r.left, r.right - r.left,
                  pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * width + r.left));
  }

  // Takes on a present's size, and returns the areas the present copies, clipped to the view. A
  // new size starts the store blank and makes the whole view dirty, as does an empty list.
  std::vector<RECT> prepare(const PixelView& view, const std::vector<RECT>& dirty) {
    const bool resized = width != view.width || height != view.height;
    if (resized) {
      width = view.width;
      height = view.height;
      pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    std::vector<RECT> areas =
        dirty.empty() || resized ? std::vector<RECT>{RECT{0, 0, view.width, view.height}} : dirty;
    for (RECT& r : areas) {
      r.left = std::max<LONG>(r.left, 0);
      r.top = std::max<LONG>(r.top, 0);
      r.right = std::min<LONG>(r.right, view.width);
      r.bottom = std::min<LONG>(r.bottom, view.height);
    }
    return areas;
  }
};

}  // namespace plat
