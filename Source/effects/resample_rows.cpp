#include "effects/resample_rows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"

namespace {

// The source span [first, end) of output index i of out along an axis of in.
void span_of(int32_t i, int32_t in, int32_t out, int32_t& first, int32_t& end) {
  first = static_cast<int32_t>(static_cast<int64_t>(i) * in / out);
  end = static_cast<int32_t>(static_cast<int64_t>(i + 1) * in / out);
  if (end <= first) end = first + 1;
  if (end > in) end = in;
  if (first >= in) first = in - 1;
}

}  // namespace

int16_t resample_image_rows(int16_t /*flags*/, int32_t src_rows, int32_t src_columns, int32_t dst_rows,
                            int32_t dst_columns, ResampleSource source, void* source_state, ResampleSink sink,
                            void* sink_state, int16_t /*method*/, bool check_abort, double /*a*/, double /*b*/) {
  if (src_rows <= 0 || src_columns <= 0 || dst_rows <= 0 || dst_columns <= 0) return kResampleDone;
  std::vector<uint32_t> row, out;
  std::vector<uint64_t> sums;
  try {
    row.resize(static_cast<size_t>(std::max(src_columns, dst_columns)));
    out.resize(static_cast<size_t>(dst_columns));
    if (src_rows != dst_rows || src_columns != dst_columns) sums.resize(static_cast<size_t>(dst_columns) * 4);
  } catch (const std::bad_alloc&) {
    return kResampleNoMemory;
  }
  if (src_rows == dst_rows && src_columns == dst_columns) {
    for (int32_t y = 0; y < src_rows; ++y) {
      if (check_abort && check_user_abort()) return kResampleAborted;
      source(source_state, row.data());
      if (sink(sink_state, row.data()) == 1) return kResampleStopped;
    }
    return kResampleDone;
  }
  int32_t next_source = 0;  // the index of the row the next source call gives
  for (int32_t y = 0; y < dst_rows; ++y) {
    if (check_abort && check_user_abort()) return kResampleAborted;
    int32_t first, end;
    span_of(y, src_rows, dst_rows, first, end);
    std::fill(sums.begin(), sums.end(), 0);
    int32_t rows_summed = 0;
    for (int32_t sy = first; sy < end; ++sy) {
      // Growing repeats the last row read; the row buffer still holds it.
      if (sy >= next_source) {
        while (next_source <= sy) {
          source(source_state, row.data());
          ++next_source;
        }
      }
      for (int32_t x = 0; x < dst_columns; ++x) {
        int32_t cf, ce;
        span_of(x, src_columns, dst_columns, cf, ce);
        uint64_t* s = &sums[static_cast<size_t>(x) * 4];
        for (int32_t sx = cf; sx < ce; ++sx) {
          const uint32_t p = row[static_cast<size_t>(sx)];
          s[0] += p >> 24;
          s[1] += p >> 16 & 0xFF;
          s[2] += p >> 8 & 0xFF;
          s[3] += p & 0xFF;
        }
      }
      ++rows_summed;
    }
    for (int32_t x = 0; x < dst_columns; ++x) {
      int32_t cf, ce;
      span_of(x, src_columns, dst_columns, cf, ce);
      const uint64_t count = static_cast<uint64_t>(ce - cf) * static_cast<uint64_t>(rows_summed);
      const uint64_t* s = &sums[static_cast<size_t>(x) * 4];
      const uint64_t half = count / 2;
      out[static_cast<size_t>(x)] = static_cast<uint32_t>((s[0] + half) / count << 24 | (s[1] + half) / count << 16 |
                                                          (s[2] + half) / count << 8 | (s[3] + half) / count);
    }
    if (sink(sink_state, out.data()) == 1) return kResampleStopped;
  }
  // The rest of the source rows are read, so that the source ends where it would have.
  while (next_source < src_rows) {
    source(source_state, row.data());
    ++next_source;
  }
  return kResampleDone;
}
