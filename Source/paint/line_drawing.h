// Anti-aliased lines into 32-bit bitmaps: a segment of width one pixel whose coverage blends
// the colour into the pixels it crosses, so that joined segments leave no seam.
#pragma once

#include <cstdint>

#include "shapes/raster/int_rect.h"
#include "shapes/raster/scan_bitmap.h"

struct LineTarget {
  const IntRect* clip = nullptr;  // pixels are written only inside it
  ScanBitmap* bitmap = nullptr;
};

struct LinePoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Strength 65536.0 is full coverage (more counts as full); colour 0x00RRGGBB.
void draw_line_into_bitmap(const LineTarget& target, float x0, float y0, float x1, float y1,
                           float strength, uint32_t colour);
// Clips the segment, carrying the parameter t along it, against the clip rectangle widened by 2
// pixels; false when nothing of it is left.
bool clip_line_segment(const LineTarget& target, float& x0, float& y0, float& t0, float& x1,
                       float& y1, float& t1);
// The rasterisers for lines closer to horizontal (first.x < second.x) and closer to vertical
// (first.y < second.y); forward says the segment runs from first to second.
void line_spans_shallow(const LineTarget& target, LinePoint first, LinePoint second, float strength,
                        uint32_t colour, bool forward);
void line_spans_steep(const LineTarget& target, LinePoint first, LinePoint second, float strength,
                      uint32_t colour, bool forward);
