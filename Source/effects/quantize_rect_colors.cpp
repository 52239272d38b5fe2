/*
 * Gathers the rectangle's pixels row by row into a histogram and cuts that into a palette; begin,
 * add, cut and free have to run in this order.
 */
#include "effects/quantize_rect_colors.h"

#include <algorithm>
#include <vector>

#include "files/formats/color_quantize.h"
#include "PicDB/picture_database.h"

void quantize_rect_colors(IPictureDatabase* pixels, const ShortRect& rect, int32_t count, uint32_t* out,
                          void (*progress)(float fraction)) {
  if (count <= 0 || !out) return;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!color_histogram_begin(5)) return;
  // An empty rectangle adds no pixels, yet the cut still runs.
  if (pixels && w > 0 && h > 0) {
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = rect.top; y < rect.bottom; ++y) {
      pixels->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
      color_histogram_add(row.data(), w, 5);
      if (progress) progress(static_cast<float>(y - rect.top + 1) / static_cast<float>(h));
    }
  }
  const std::vector<uint32_t> palette = median_cut_colours(count, 5);
  color_histogram_free();
  // out is written only when the palette has exactly count entries.
  if (palette.size() == static_cast<size_t>(count)) std::copy(palette.begin(), palette.end(), out);
}
