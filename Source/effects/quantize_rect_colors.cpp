#include "effects/quantize_rect_colors.h"

#include <algorithm>
#include <vector>

#include "files/formats/color_quantize.h"
#include "PicDB/picture_database.h"

void quantize_rect_colors(IPictureDatabase* pixels, const ShortRect& rect, int32_t count, uint32_t* out,
                          void (*progress)(float fraction)) {
  if (count <= 0 || !out) return;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  ColorHistogram histogram;
  color_histogram_begin(histogram, 5);
  if (pixels && w > 0 && h > 0) {
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = rect.top; y < rect.bottom; ++y) {
      pixels->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
      color_histogram_add(histogram, row.data(), w);
      if (progress) progress(static_cast<float>(y - rect.top + 1) / static_cast<float>(h));
    }
  }
  const std::vector<uint32_t> palette = median_cut_palette(histogram, count);
  for (int32_t i = 0; i < count; ++i)
    out[i] = palette.empty() ? 0u : palette[static_cast<size_t>(std::min<int32_t>(i, static_cast<int32_t>(palette.size()) - 1))] & 0x00FFFFFFu;
}
