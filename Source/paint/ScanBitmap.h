// A 32-bit pixel buffer as the scan converter and line drawing address it. With top_down set
// the pixel pointer addresses row 0; otherwise it addresses the last row, and row y lies
// (rows - 1 - y) rows before it.
#pragma once

#include <cstdint>

#include "paint/IntRect.h"

struct ScanBitmap {
  uint8_t* pixels = nullptr;
  int32_t row_bytes = 0;  // a multiple of 4
  int32_t width = 0;
  int32_t rows = 0;
  int16_t depth[2] = {32, 32};
  int16_t bytes_per_pixel = 4;
  uint8_t top_down = 1;
  IntRect clip;

  uint32_t* row(int32_t y) const {
    const int64_t offset = top_down ? static_cast<int64_t>(y) * row_bytes
                                    : static_cast<int64_t>(y - (rows - 1)) * row_bytes;
    return reinterpret_cast<uint32_t*>(pixels + offset);
  }
};

// The part of a top-down bitmap inside the rectangle (clipped to the bitmap by the caller).
inline ScanBitmap scan_bitmap_sub_view(const ScanBitmap& full, const IntRect& r) {
  ScanBitmap sub = full;
  sub.pixels = reinterpret_cast<uint8_t*>(full.row(r.top) + r.left);
  sub.width = r.right - r.left;
  sub.rows = r.bottom - r.top;
  sub.top_down = 1;
  sub.clip = IntRect{0, 0, sub.width, sub.rows};
  return sub;
}
