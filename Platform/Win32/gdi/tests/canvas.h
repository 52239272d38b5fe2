// A memory DC over a 32-bit top-down DIB section, for reading back what GDI drew.
#pragma once

#include <gtest/gtest.h>

#include "gdi.h"

namespace plat::test {

// The DC, bitmap and pixel pointer form one unit: calls on dc() draw into the memory that at(),
// extent_not() and count() read. Copying is deleted because two owners would free the same
// handles.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
      : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 first in memory, so pixel (x, y) is word y * width_ + x. 32-bit
    // rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                               nullptr, 0);
    // The DC's first bitmap is kept because the destructor must select it back before bitmap_ can
    // be deleted.
    old_ = SelectObject(dc_, bitmap_);
    clear(background);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, width_, height_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint32_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour at a pixel, read from the section's memory.
  COLORREF at(int x, int y) const {
    // The word is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change places:
    // 0x000AC81E gives RGB(10, 200, 30).
    uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels that differ from c, as a bounding box (empty when none).
  RECT extent_not(COLORREF c) const {
    // Starts inside out so that the first match sets all four edges. Right and bottom are
    // exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    RECT r{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (at(x, y) != c) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.left >= r.right) r = RECT{0, 0, 0, 0};
    return r;
  }
  int count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Compares edges, not areas, so two empty rectangles at different places are unequal.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

}  // namespace plat::test
