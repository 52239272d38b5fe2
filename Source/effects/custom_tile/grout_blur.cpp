/*
 * Softens the grout by moving a window of 2 * radius + 1 row buffers down the rectangle. Each
 * buffer holds a row's colours, with a boundary or tile mark from the bitmap in the top byte, and
 * the weighted average runs over the window for boundary pixels only. A row is loaded before the
 * pass writes to it, so averages never mix in colours already blurred by the same pass. The bitmap
 * must cover exactly rect, and the threshold level must be set beforehand because it tells the two
 * marks apart.
 */
#include "effects/custom_tile/grout_blur.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "PicDB/picture_database.h"

namespace {

constexpr int16_t kTileTitles = 400;
constexpr int16_t kGroutBlurTitle = 41;
constexpr int32_t kBusyCursor = 4, kArrowCursor = -1;

// Ring pixels carry a mark in their top byte: 0 a boundary pixel, 255 a tile pixel.
constexpr uint32_t kTileMark = 0xFF000000u;

}  // namespace

// The distance is divided by radius + 1 and the result cut to a whole number. With radius 3, (2,
// 0) gives 2 / 4 and so 127, while the corner (3, 3) lies beyond 4 and is held at 0. Results stay
// within 0 to 255 and fit the byte table.
int32_t grout_blur_weight(int32_t dx, int32_t dy, int32_t radius) {
  const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy)) / (radius + 1);
  return static_cast<int32_t>(255.0 * std::max(0.0, 1.0 - d));
}

void blur_grout_pass(picture* p, const ShortRect& rect, int32_t radius, const uint8_t* bitmap, bool quiet) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0 || radius < 0) return;
  const CustomTileSettings& s = custom_tile_settings();
  const uint32_t grout = s.grout_color & 0x00FFFFFFu;  // top byte 0: a boundary pixel
  const int32_t side = 2 * radius + 1, span = width + 2 * radius;
  const int32_t row_bytes = tile_bitmap_row_bytes(width);

  // buffers owns the memory and ring only orders it, so moving the window swaps pointers instead
  // of copying rows.
  std::vector<std::unique_ptr<uint32_t[]>> buffers(static_cast<size_t>(side));
  std::vector<uint32_t*> ring(static_cast<size_t>(side));
  std::unique_ptr<uint32_t[]> out(new (std::nothrow) uint32_t[width]);
  std::unique_ptr<uint32_t[]> old(new (std::nothrow) uint32_t[width]);
  std::vector<uint8_t> weights(static_cast<size_t>(side) * side, 0);
  if (!out || !old) return;
  for (int32_t k = 0; k < side; ++k) {
    buffers[k].reset(new (std::nothrow) uint32_t[span]);
    if (!buffers[k]) return;
    // Filling the whole span makes everything outside rect count as grout. load overwrites only
    // the middle width pixels, so the side margins keep this value for the whole pass.
    std::fill_n(buffers[k].get(), span, grout);
    ring[k] = buffers[k].get();
  }
  // With radius 0 the table stays empty, so the pass changes nothing.
  if (radius > 0)
    for (int32_t dy = -radius; dy <= radius; ++dy)
      for (int32_t dx = -radius; dx <= radius; ++dx)
        weights[static_cast<size_t>(dy + radius) * side + dx + radius] = static_cast<uint8_t>(grout_blur_weight(dx, dy, radius));

  IPictureDatabase* pixels = p->plane_database(plane_colour);
  const auto load = [&](uint32_t* buffer, int32_t row) {
    uint32_t* at = buffer + radius;
    if (row >= height) {
      std::fill_n(at, width, grout);
      return;
    }
    pixels->pb_get(static_cast<int16_t>(rect.top + row), rect.left, static_cast<int16_t>(width), at);
    const uint8_t* bits = bitmap + static_cast<size_t>(row) * row_bytes;
    for (int32_t x = 0; x < width; ++x) {
      const bool boundary = (bits[x >> 3] & (0x80 >> (x & 7))) != 0;
      at[x] = (at[x] & 0x00FFFFFFu) | (boundary ? 0u : kTileMark);
    }
  };
  // ring[radius] is the current row. With radius 2, rows 0 and 1 go to ring[2] and ring[3], the
  // loop loads row 2 into ring[4] first, and ring[0] and ring[1] stay grout for the rows above the
  // top.
  for (int32_t k = 0; k < radius; ++k) load(ring[radius + k], k);

  if (!quiet) {
    unsigned char title[256] = {0};
    get_indexed_pstring(title, kTileTitles, kGroutBlurTitle);
    begin_progress(title);
  }
  set_cursor_by_id(kBusyCursor, 0);
  const auto level = static_cast<uint32_t>(tile_threshold_level());
  for (int32_t t = 0; t < height; ++t) {
    if (!quiet) {
      const auto value = static_cast<uint16_t>(std::min<int64_t>(static_cast<int64_t>(t) * 65536 / height, 0xFFFF));
      // Stopping here keeps the rows already written and still reaches the cursor and progress
      // cleanup below.
      if (set_progress(value, true)) break;
    }
    load(ring[2 * radius], t + radius);
    std::copy_n(ring[radius] + radius, width, out.get());
    for (int32_t x = 0; x < width; ++x) {
      if ((out[x] >> 24) >= level) continue;
      // 32 bits are enough: at the slider's largest radius of 20 a sum is at most 41 * 41 * 255 *
      // 255, about 109 million.
      uint32_t red = 0, green = 0, blue = 0, total = 0;
      for (int32_t dy = 0; dy < side; ++dy) {
        // The left margin shifts the buffer by radius, so src[dx] is column x - radius + dx of the
        // rectangle.
        const uint32_t* src = ring[dy] + x;
        const uint8_t* w = weights.data() + static_cast<size_t>(dy) * side;
        for (int32_t dx = 0; dx < side; ++dx) {
          if (!w[dx]) continue;
          const uint32_t pixel = src[dx];
          if (!s.use_grout && (pixel >> 24) < level) continue;
          red += w[dx] * ((pixel >> 16) & 0xFF);
          green += w[dx] * ((pixel >> 8) & 0xFF);
          blue += w[dx] * (pixel & 0xFF);
          total += w[dx];
        }
      }
      // total is 0 when grout is off and no tile pixel is within reach. The pixel then keeps its
      // colour, and more passes do not change that, since the marks stay the same.
      if (total) out[x] = (out[x] & 0xFF000000u) | (red / total) << 16 | (green / total) << 8 | blue / total;
    }
    // Only the colour is written: the picture's own top bytes go back in place of the marks.
    pixels->pb_get(static_cast<int16_t>(rect.top + t), rect.left, static_cast<int16_t>(width), old.get());
    for (int32_t x = 0; x < width; ++x) out[x] = (old[x] & 0xFF000000u) | (out[x] & 0x00FFFFFFu);
    put_row_by_mask(p, static_cast<int16_t>(rect.top + t), rect.left, static_cast<int16_t>(width), out.get(), old.get());
    // The topmost buffer moves to the end, where the next load overwrites it with the row entering
    // the window.
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
  }
  set_cursor_by_id(kArrowCursor, 0);
  if (!quiet) end_progress();
}
