/*
 * Reduces a document to small pictures by keeping one pixel in f rather than averaging, and
 * encodes a flattened copy as a JPEG. The preview builder chooses a factor, rounds the document up
 * to whole steps, fills a new pixmap with white and hands the renderer a scale that leads back to
 * the same factor. The renderer composites one document row at a time and copies the kept pixels.
 * The JPEG path is separate: it makes a temporary document, encodes it and releases it.
 */
#include "files/document_preview.h"

#include <algorithm>
#include <istream>
#include <vector>

#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "files/web/jpeg_export.h"
#include "palettes/small_pixmap.h"
#include "document/compositing/document_thumbnail.h"
#include "palettes/thumbnail_document.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kUnitScale = 0x10000;
constexpr uint32_t kCheckerLight = 0xFFFFFF;
constexpr uint32_t kCheckerDark = 0xCCCCCC;
constexpr int16_t kCheckerSquare = 8;
constexpr float kCompositeQuality = 0.55f;

// A hidden canvas shows a checkerboard of 8-pixel squares behind its layers.
uint32_t checker(int32_t row, int32_t column) {
  return ((row / kCheckerSquare) ^ (column / kCheckerSquare)) & 1 ? kCheckerLight : kCheckerDark;
}

// Lays a composited pixel whose top byte is its transparency over the background pixel.
uint32_t over(uint32_t pixel, uint32_t background) {
  const uint32_t t = pixel >> 24;
  if (t == 0) return pixel & 0xFFFFFF;
  if (t == 255) return background & 0xFFFFFF;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (pixel >> shift) & 0xFF, b = (background >> shift) & 0xFF;
    // Adding 127 rounds to nearest, and the quotient cannot pass 255, so no channel carries into
    // the next: a of 0 over b of 255 at t = 128 gives 128.
    out |= ((a * (255 - t) + b * t + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

int16_t preview_reduction_factor(int32_t scale) {
  if (scale >= kUnitScale) return 1;
  // The factors ascend, so the first fit is the smallest: for a scale of 0.3, 1/3 is still too
  // large and 4 is returned.
  for (int16_t f : kPreviewFactors)
    if (tbx_fixed_ratio(1, f) <= scale) return f;
  return kPreviewFactors[17];
}

void subsample_tile(const uint32_t* tile, uint32_t* output, int16_t factor) {
  if (!tile || !output || factor < 1) return;
  // Output rows are packed n wide; with factor 5, n is 48 and output[1] is tile[5].
  const int16_t n = static_cast<int16_t>(kPreviewTileSide / factor);
  for (int16_t i = 0; i < n; ++i)
    for (int16_t j = 0; j < n; ++j)
      output[i * n + j] = tile[(factor * i) * kPreviewTileSide + factor * j];
}

int16_t render_document_thumbnail(canvas* c, const ShortRect& target, uint32_t* pixels, int32_t scale) {
  if (!c || !pixels || c->height <= 0 || c->width <= 0) return 0;
  const int16_t f = preview_reduction_factor(scale);
  const int32_t target_w = target.right - target.left, target_h = target.bottom - target.top;
  if (target_w <= 0 || target_h <= 0) return 0;
  const int32_t reduced_h = c->height / f, reduced_w = c->width / f;
  int32_t off_v = 0, off_h = 0;
  if (target.top == 0 && target.left == 0) {
    off_v = std::max(0, (target_h - reduced_h) / 2);
    off_h = std::max(0, (target_w - reduced_w) / 2);
  }
  const bool hidden = (c->flags & kItemHidden) != 0;
  // The document's whole rows are composited once per kept row; every f-th pixel is kept. Rows
  // and columns beyond the document (after rounding up) stay as the caller filled them.
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int32_t i = 0; i < target_h - off_v; ++i) {
    const int32_t y = i * f;
    if (y >= c->height) break;
    get_composited_row(c, static_cast<int16_t>(y), 0, c->width, row.data(), 0, 1, hidden ? 0 : 1);
    uint32_t* out = pixels + static_cast<size_t>(i + off_v) * target_w + off_h;
    for (int32_t j = 0; j < target_w - off_h; ++j) {
      const int32_t x = j * f;
      if (x >= c->width) break;
      const uint32_t p = row[static_cast<size_t>(x)];
      out[j] = hidden ? over(p, checker(y, x)) : (p & 0xFFFFFF);
    }
  }
  // Clears the top bytes everywhere, also in pixels the loops above did not reach, so a filler of
  // 0xFFFFFFFF ends as plain white.
  for (int32_t i = 0; i < target_h; ++i)
    for (int32_t j = 0; j < target_w; ++j) pixels[static_cast<size_t>(i) * target_w + j] &= 0x00FFFFFF;
  return 0;
}

TbxHandle build_document_preview(canvas* c) {
  if (!c || c->height <= 0 || c->width <= 0) return nullptr;
  int32_t h = c->height, w = c->width;
  const int32_t larger = std::max(h, w);
  const int32_t s = tbx_fixed_ratio(kPreviewSide, larger);
  const int16_t f = s < kUnitScale ? preview_reduction_factor(s) : 1;
  if (f >= 2) {
    // Rounding up gives a last partial step its own pixel: 1001 x 701 takes factor 10, becomes
    // 1010 x 710 and yields 101 columns by 71 rows.
    h = (h + f - 1) / f * f;
    w = (w + f - 1) / f * f;
  }
  const int16_t rows = static_cast<int16_t>(h / f), columns = static_cast<int16_t>(w / f);
  // Taken from the rounded sizes, so the ratio is exactly 1/f and the renderer picks the same f
  // again.
  const int32_t scale = tbx_fixed_ratio(std::max(rows, columns), std::max(h, w));
  TbxHandle pixmap = new_small_pixmap(rows, columns);
  if (!pixmap) return nullptr;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  std::fill(pixels, pixels + static_cast<size_t>(rows) * columns, 0xFFFFFFFFu);
  render_document_thumbnail(c, ShortRect{0, 0, rows, columns}, pixels, scale);
  return pixmap;
}

bool write_composite_jpeg(canvas* c, std::streambuf* buffer) {
  if (!c || !buffer) return false;
  CDocumentThumbnail composite(c);
  canvas* copy = make_thumbnail_document(&composite, kCompositeSide, c);
  if (!copy) return false;
  std::ostream stream(buffer);
  const bool ok = jpeg_write_composite_stream(stream, copy->width, copy->height, copy, kCompositeQuality,
                                              kCompositeQuality) == 0;
  // The copy belongs to this function and is released whether or not the encoding succeeded.
  release_cruiser(copy);
  return ok;
}
