/*
 * Scales 32-bit pixels by mapping each destination pixel back onto the source. The source is first
 * read whole into memory, then the destination rows are built from top to bottom and handed to the
 * writer one by one. They share a single buffer, so the writer must use or copy a row before it
 * returns.
 */
#include "effects/image_resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

}  // namespace

void resample_image_rows(int16_t method, int32_t source_rows, int32_t source_columns, int32_t rows, int32_t columns,
                         ResampleRowReader reader, void* reader_context, ResampleRowWriter writer,
                         void* writer_context, int32_t, int32_t, double, double) {
  // A missing callback or an empty side ends the call before the reader or writer has been used.
  if (!reader || !writer || source_rows <= 0 || source_columns <= 0 || rows <= 0 || columns <= 0) return;
  std::vector<uint32_t> source(static_cast<size_t>(source_rows) * source_columns);
  for (int32_t y = 0; y < source_rows; ++y) reader(reader_context, y, source.data() + static_cast<size_t>(y) * source_columns);
  std::vector<uint32_t> row(static_cast<size_t>(columns));
  const double sy = static_cast<double>(source_rows) / rows, sx = static_cast<double>(source_columns) / columns;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      if (method != 1) {
        // Rounds down: from 10 columns to 4 the step is 2.5, so column 3 takes source column 7.
        // The minimum guards the last index against floating-point excess.
        const auto px = std::min<int32_t>(static_cast<int32_t>(x * sx), source_columns - 1);
        const auto py = std::min<int32_t>(static_cast<int32_t>(y * sy), source_rows - 1);
        row[static_cast<size_t>(x)] = source[static_cast<size_t>(py) * source_columns + px];
        continue;
      }
      // The source area the destination pixel covers (at least one pixel).
      const int32_t y0 = std::min<int32_t>(static_cast<int32_t>(y * sy), source_rows - 1);
      const int32_t x0 = std::min<int32_t>(static_cast<int32_t>(x * sx), source_columns - 1);
      // The end is rounded up, so partly covered pixels count in full. With a step of 2.5, row 1
      // averages source rows 2 to 4, and row 2 is shared with row 0.
      const int32_t y1 = std::max(y0 + 1, std::min<int32_t>(static_cast<int32_t>(std::ceil((y + 1) * sy)), source_rows));
      const int32_t x1 = std::max(x0 + 1, std::min<int32_t>(static_cast<int32_t>(std::ceil((x + 1) * sx)), source_columns));
      uint64_t sum[3] = {0, 0, 0};
      for (int32_t v = y0; v < y1; ++v)
        for (int32_t h = x0; h < x1; ++h) {
          const uint32_t p = source[static_cast<size_t>(v) * source_columns + h];
          sum[0] += channel(p, 16);
          sum[1] += channel(p, 8);
          sum[2] += channel(p, 0);
        }
      const uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
      // Adding n / 2 rounds to the nearest value: a sum of 5 over 3 pixels gives 2. The top byte
      // comes out as zero here, while the nearest-pixel path copies it.
      row[static_cast<size_t>(x)] = static_cast<uint32_t>(((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 |
                                                          ((sum[2] + n / 2) / n));
    }
    writer(writer_context, y, row.data());
  }
}
