// Pixels of a picture read once into memory for a dab that reads around itself (the drip, the
// knife, the clone source, the colours the bristles pick up): positions outside clamp to the
// picture's edge, or wrap when the source repeats.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class IPictureDatabase;

namespace dabworks {

struct Patch {
  std::vector<uint32_t> pixels;
  int32_t left = 0, top = 0, width = 0, height = 0;
  // Sizes the patch to the rectangle [left, right) x [top, bottom), every pixel 0.
  void cover(int32_t l, int32_t t, int32_t right, int32_t bottom) {
    left = l;
    top = t;
    width = right - l;
    height = bottom - t;
    pixels.assign(static_cast<size_t>(width) * height, 0);
  }
  uint32_t at(int32_t x, int32_t y) const {
    x = std::clamp(x - left, 0, width - 1);
    y = std::clamp(y - top, 0, height - 1);
    return pixels[static_cast<size_t>(y) * width + x];
  }
  // Bilinear over all four bytes; whole positions give the pixel itself.
  uint32_t sample(double x, double y) const;
};

// Reads the rectangle [left, right) x [top, bottom) of a database of columns x rows pixels,
// clamping (or, with wrap, repeating) positions outside it.
void read_patch(IPictureDatabase* db, int32_t columns, int32_t rows, int32_t left, int32_t top, int32_t right,
                int32_t bottom, bool wrap, Patch& out);

}  // namespace dabworks
