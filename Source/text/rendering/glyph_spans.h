// The span callbacks of glyph rasterising: the scan converter hands each row's covered run
// (16.16 coverage, 0x10000 full) to one of these with a glyph span target, which lays it into
// an 8-bit mask, composites a colour into 32-bit pixels, writes the coverage as transparency,
// or composites a tinted colour with a source mask.
#pragma once

#include <cstdint>

#include "shapes/raster/int_rect.h"
#include "shapes/raster/scan_bitmap.h"

struct GlyphSpanTarget {
  ScanBitmap* destination = nullptr;  // 32-bit pixels, or an 8-bit mask for the mask callback
  float opacity = 0;                  // nothing is drawn when it is exactly 0
  int16_t composite_method = 0;
  uint32_t colour = 0;
  // The textured callback only: a source mask over the source area (destination coordinates),
  // the tint and a scratch row as long as the longest run.
  const ScanBitmap* source = nullptr;
  IntRect source_area;
  uint32_t tint_colour = 0;
  float tint_opacity = 0;
  int16_t tint_method = 0;
  uint32_t* scratch_row = nullptr;
};

using GlyphSpanProc = void (*)(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);

// A caller's bytes (rows of width, top row first) as an 8-bit coverage bitmap they stay owned by.
ScanBitmap coverage_bytes_bitmap(uint8_t* bytes, int32_t width, int32_t height);

// The operation code of the colour span loops for a layer composite method (0 for the methods
// that composite plainly).
int16_t composite_method_to_span_op(int16_t composite_method);
// The span operation of a stored composite method, as the drawing of the text's overlay asks it.
inline int16_t composite_code_for(int16_t composite_method) { return composite_method_to_span_op(composite_method); }
// A float opacity as the span loops take it.
int32_t span_opacity(float opacity);

// Each mask byte moves toward 255 by coverage x opacity of the distance left.
void accumulate_coverage_row(int32_t opacity, uint8_t* mask, const int32_t* coverage, int32_t n);

void span_mask_coverage(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
void span_colour(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
// The same over a composite whose top bytes are the canvas's selection mask, which the text
// leaves as it was.
void span_colour_keeping_top_bytes(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
// span_colour with every pixel's transparency byte turned over around the compositing.
void span_colour_inverted(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
// Only the transparency byte: 255 - coverage; the opacity only gates it.
void span_coverage_to_transparency(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
// The colour tinted, then plain again where the source covers, composited by coverage.
void span_textured(GlyphSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);

