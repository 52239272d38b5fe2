/*
 * Shrinks or enlarges a canvas composite into part of a 32-bit pixel map by nearest-pixel
 * sampling, without averaging. The drawn area is the scaled document cut to the destination's
 * size; each output row then maps back to one document row, held in a one-row buffer.
 */
#include "files/canvas_pixmap.h"

#include <algorithm>
#include <vector>

#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"

namespace {

constexpr int64_t kOne = 65536;

// The extent of n document pixels at the scale, rounded: 200 pixels at 64/200 are 64.
int32_t scaled_extent(int32_t n, int32_t scale) { return static_cast<int32_t>((n * static_cast<int64_t>(scale) + kOne / 2) / kOne); }

// The document pixel under the centre of destination pixel i.
int32_t source_of(int32_t i, int32_t scale, int32_t limit) {
  // Centre sampling: at half scale (32768), column 1 of a 3-pixel-wide document gives 3 * 65536 /
  // 65536 = 3, one past the end, so the clamp brings it back to 2.
  const int64_t at = ((2 * static_cast<int64_t>(i) + 1) * kOne) / (2 * static_cast<int64_t>(scale));
  return static_cast<int32_t>(std::clamp<int64_t>(at, 0, limit - 1));
}

}  // namespace

void draw_canvas_into_pixmap(canvas* c, const ShortRect& destination, uint32_t* pixels, int32_t row_pixels,
                             int32_t scale) {
  // The scale must be positive because source_of divides by it.
  if (!c || !pixels || scale <= 0 || c->width <= 0 || c->height <= 0) return;
  const int32_t columns = std::min<int32_t>(destination.right - destination.left, scaled_extent(c->width, scale));
  const int32_t rows = std::min<int32_t>(destination.bottom - destination.top, scaled_extent(c->height, scale));
  if (columns <= 0 || rows <= 0) return;
  std::vector<uint32_t> source(static_cast<size_t>(c->width));
  int32_t loaded = -1;
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t sy = source_of(y, scale, c->height);
    // When enlarging, neighbouring output rows share a document row, which is read just once.
    if (sy != loaded) {
      read_composite_row(c, static_cast<int16_t>(sy), 0, c->width, source.data());
      loaded = sy;
    }
    // The rectangle is not clipped to the pixel map; the caller must keep it inside.
    uint32_t* out = pixels + static_cast<int64_t>(destination.top + y) * row_pixels + destination.left;
    for (int32_t x = 0; x < columns; ++x) out[x] = source[static_cast<size_t>(source_of(x, scale, c->width))] & 0x00FFFFFF;
  }
}
