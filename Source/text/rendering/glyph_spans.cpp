/*
 * Writes runs of scan-converted coverage into the destination's pixels, one callback for each way
 * of drawing. The callbacks take the same arguments, so the rasteriser can choose among them by
 * pointer, and what they need beyond the run comes from the GlyphSpanTarget. They return at once
 * when the opacity is 0. The colour variants wrap span_colour and protect or flip the top byte
 * around it, while the textured one first builds its colours in a scratch row.
 */
#include "text/rendering/glyph_spans.h"

#include <algorithm>

#include "shapes/raster/scan_bitmap.h"
#include "shapes/raster/span_compositing.h"

namespace {

// Several methods can share an operation: 1, 4, 11 and 25 all give 6.
struct MethodOp {
  int16_t method;
  int16_t op;
};
// Every method not listed composites plainly (operation 0).
constexpr MethodOp kMethodOps[] = {{1, 6},   {4, 6},   {11, 6},  {25, 6},  {2, 1},   {3, 2},   {5, 3},
                                   {6, 4},   {9, 5},   {12, 7},  {13, 8},  {14, 9},  {15, 10}, {17, 11},
                                   {18, 12}, {19, 13}, {21, 14}, {22, 15}, {23, 16}, {24, 17}};

uint32_t* pixel_row(const GlyphSpanTarget* t, int16_t y) { return t->destination->pixel_row(y); }

}  // namespace

ScanBitmap coverage_bytes_bitmap(uint8_t* bytes, int32_t width, int32_t height) {
  ScanBitmap b;
  // Clearing comes first so that the fields not set below hold no leftover values.
  clear_scan_bitmap(b);
  b.pixels = bytes;
  b.width = b.row_bytes = b.row_step = b.row_content = width;
  b.height = height;
  b.depth = b.storage_depth = 8;
  b.bytes_per_pixel = 1;
  b.top_down = b.valid = 1;
  return b;
}

int16_t composite_method_to_span_op(int16_t composite_method) {
  // Method 13 gives 8; method 10 is not in the table and falls through to 0.
  for (const MethodOp& row : kMethodOps)
    if (row.method == composite_method) return row.op;
  return 0;
}

// Adding a half rounds to the nearest step, so 0.5 gives 32768 and 1.0 gives 65536. There is no
// clamping, so the caller keeps the opacity within 0 to 1.
int32_t span_opacity(float opacity) { return static_cast<int32_t>(opacity * 65536.0f + 0.5f); }

void accumulate_coverage_row(int32_t opacity, uint8_t* mask, const int32_t* coverage, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    // The product is taken in 64 bits because full coverage times full opacity is 2 to the power
    // 32.
    const int64_t c = static_cast<int64_t>(std::clamp(coverage[k], 0, 0x10000)) * opacity >> 16;
    // A byte of 100 at half coverage and full opacity moves by 78 of the 155 left, to 178.
    // Overlapping shapes therefore build up and never lower the mask.
    const int64_t moved = mask[k] + (((255 - mask[k]) * c + 0x8000) >> 16);
    mask[k] = static_cast<uint8_t>(std::min<int64_t>(255, moved));
  }
}

void span_mask_coverage(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0) return;
  accumulate_coverage_row(span_opacity(t->opacity), t->destination->row(y) + x, coverage, n);
}

void span_colour(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0) return;
  composite_span_colour_weight(composite_method_to_span_op(t->composite_method), span_opacity(t->opacity),
                               pixel_row(t, y) + x, t->colour, coverage, n);
}

void span_colour_keeping_top_bytes(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0 || n <= 0) return;
  uint32_t* row = pixel_row(t, y) + x;
  // A fully covered pixel takes the colour word whole, whose top byte is no selection mask.
  uint8_t kept[256];
  for (int16_t from = 0; from < n; from += 256) {
    const int16_t count = static_cast<int16_t>(std::min<int32_t>(256, n - from));
    for (int16_t k = 0; k < count; ++k) kept[k] = static_cast<uint8_t>(row[from + k] >> 24);
    // row already includes x, whereas span_colour adds x itself, so the batch's start is added to
    // x and to the coverage here.
    span_colour(t, y, x + from, count, coverage + from);
    for (int16_t k = 0; k < count; ++k) row[from + k] = (row[from + k] & 0x00FFFFFFu) | uint32_t(kept[k]) << 24;
  }
}

void span_colour_inverted(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0) return;
  uint32_t* row = pixel_row(t, y) + x;
  // Flipping the bits turns a top byte v into 255 - v, as 0x30 into 0xCF. The second pass must
  // cover the same n pixels, so that a pixel the compositing left alone gets its old byte back.
  for (int16_t k = 0; k < n; ++k) row[k] ^= 0xFF000000u;
  span_colour(t, y, x, n, coverage);
  for (int16_t k = 0; k < n; ++k) row[k] ^= 0xFF000000u;
}

void span_coverage_to_transparency(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0) return;
  uint32_t* row = pixel_row(t, y) + x;
  for (int16_t k = 0; k < n; ++k) {
    // Half coverage, 0x8000, scales to 128 and leaves a top byte of 127; full coverage leaves 0.
    // The old byte is replaced, not blended with.
    const auto c = static_cast<uint32_t>((static_cast<int64_t>(coverage[k]) * 255 + 0x8000) >> 16);
    row[k] = (row[k] & 0x00FFFFFFu) | ((255 - std::min<uint32_t>(c, 255)) << 24);
  }
}

void span_textured(GlyphSpanTarget* t, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (t->opacity == 0 || !t->scratch_row) return;
  uint32_t* scratch = t->scratch_row;
  // Entry 0 of the scratch row stands for pixel x, so the row needs room for n entries.
  std::fill(scratch, scratch + n, t->colour);
  composite_span_colour(t->tint_method, span_opacity(t->tint_opacity), scratch, t->tint_colour, n);
  const IntRect& a = t->source_area;
  if (t->source && a.top <= y && y < a.bottom && x < a.right && a.left < x + n) {
    // For a run of 20 from x = 10 and an area from 15 to 25, s is 15 and e is 25: ten pixels, from
    // entry 5 of the scratch row and byte 0 of the source row.
    const int32_t s = std::max(x, a.left), e = std::min(a.right, x + n);
    composite_span_colour_coverage(kBlendNormal, 0x10000, scratch + (s - x), t->colour,
                                   t->source->row(y - a.top) + (s - a.left), static_cast<int16_t>(e - s));
  }
  // Coverage and opacity are applied only here, once the colours are complete, so the tint and the
  // source mask affect the colour and not the shape's edge.
  composite_span_pixels_weight(t->composite_method, span_opacity(t->opacity), pixel_row(t, y) + x, scratch, coverage,
                               n);
}

