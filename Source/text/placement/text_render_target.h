// Where the text effects draw: 32-bit pixels (width by rows, top row first, the top byte the
// transparency or the selection mask as mode says), the area of them to draw in, and the map
// from document coordinates to those pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/raster/int_rect.h"
#include "shapes/coverage_blurs.h"
#include "shapes/shape_rendering.h"

struct FixedAffine;

struct TextRenderTarget {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t rows = 0;
  IntRect area;
  const FixedAffine* map = nullptr;
  CoverageTarget mode = CoverageTarget::kComposite;
};

// A cached 8-bit coverage mask and the target pixels it covers.
struct TextMask {
  IntRect rect;
  std::vector<uint8_t> bytes;
  int32_t width() const { return rect.right - rect.left; }
  int32_t height() const { return rect.bottom - rect.top; }
  CoverageBitmap bitmap() { return CoverageBitmap{bytes.data(), width(), height(), width()}; }
  const uint8_t* row(int32_t y) const { return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width()); }
};
