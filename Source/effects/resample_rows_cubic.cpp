// Cubic enlargement, separable: each fetched source row is filtered to the destination width
// once, the filtered rows wait in a ring of four, and every destination row combines the ring
// vertically. Rows before the first and after the last repeat the edge row.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/cubic_weights.h"
#include "effects/resample_buffers.h"
#include "effects/resample_rows.h"
#include "tbx_fixed.h"

namespace {

// The extended source row: the fetched row in 1..columns, its edge values repeated at 0 and
// columns + 1.
void extend_row(uint32_t* ext, int32_t columns) {
  // The fetched row already sits at ext + 1, so these copies fill the two spare places; with a
  // single column all three places then hold the same value.
  ext[0] = ext[1];
  ext[columns + 1] = ext[columns];
}

// Tap column t (source column xi - 1 + t) of the extended row, the edges repeating.
inline int64_t tap_index(int32_t xi, int t, int32_t columns) {
  // Source column k sits at ext[k + 1], which cancels the -1 of the first tap. Past the right end
  // the clamp repeats the edge copy: with 5 columns and xi = 4 the taps read places 4, 5, 6 and 6.
  return std::clamp<int64_t>(static_cast<int64_t>(xi) + t, 0, columns + 1);
}

// Rows taken in so far, ring slot of row k being (k + 1) mod 4 so that row -1 has a slot.
template <typename Filter>
void take_rows_through(const ResampleRun& run, uint32_t* ext, int32_t& next, int32_t last, Filter filter) {
  // next lives on between calls, so no source row is fetched twice. The first call, with last = 2,
  // puts rows 0, 1 and 2 in slots 1, 2 and 3; row 3 later overwrites slot 0, whose row -1 is no
  // longer needed by then.
  for (; next <= last; ++next) {
    // Past the last source row nothing is fetched: ext still holds that row, and it is filtered
    // again into the next slot.
    if (next < run.source_rows) {
      run.get_row(run.get_context, ext + 1);
      extend_row(ext, run.source_columns);
    }
    filter((next + 1) & 3);
    // Row -1 is a second filtering of row 0, made now because fetching row 1 overwrites ext.
    if (next == 0) filter(0);
  }
}

// Packed pixels: each field is filtered alone, in four ring rows of its own, and the fields are
// joined again in the output word. Positions are 16.16 fixed point and weights count in 1/8192.
int16_t cubic_fields(const ResampleRun& run, int32_t kind) {
  const ResampleFields layout = resample_fields_of(kind);
  const int64_t width = run.destination_columns + 1;
  // The filtered values carry the value times 32; they are held in 32 bits, since 10-bit fields
  // overshooting an edge exceed 16.
  ResampleBuffer<int32_t> ring(layout.count * 4 * width);
  ResampleBuffer<uint32_t> ext(static_cast<int64_t>(run.source_columns) + 2);
  ResampleBuffer<uint32_t> out(run.destination_columns);
  if (!ring || !ext || !out) return kResampleNoMemory;
  // Dividing the lengths less one lays the first and last pixels of both sizes on each other. From
  // 5 columns to 9 the step is 4/8, or 32768; destination column 3 falls at 98304, which is source
  // column 1 and weight entry 128.
  const int64_t xs = tbx_fixed_ratio(run.source_columns - 1, run.destination_columns - 1);
  const int64_t ys = tbx_fixed_ratio(run.source_rows - 1, run.destination_rows - 1);
  auto slot = [&](int field, int s) { return ring.get() + (static_cast<int64_t>(field) * 4 + s) * width; };
  auto filter = [&](int s) {
    for (int field = 0; field < layout.count; ++field) {
      int32_t* into = slot(field, s);
      const int shift = layout.shift[field];
      for (int32_t c = 0; c < run.destination_columns; ++c) {
        const int64_t x = c * xs;
        const auto xi = static_cast<int32_t>(x >> 16);
        const int16_t* w = cubic_weights_fixed[x >> 8 & 0xFF];
        int32_t sum = 0;
        for (int t = 0; t < 4; ++t)
          sum += w[t] * static_cast<int32_t>(ext[tap_index(xi, t, run.source_columns)] >> shift & layout.max);
        // Dropping 8 of the weights' 13 fraction bits leaves 5: with weights summing to 8192, a
        // flat 255 gives 2088960 and is stored as 8160. Overshoot, negative too, is kept for the
        // vertical pass.
        into[c] = sum >> 8;
      }
    }
  };
  int32_t next = 0;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.destination_rows; ++r) {
    const int64_t y = r * ys;
    const auto yi = static_cast<int32_t>(y >> 16);
    take_rows_through(run, ext.get(), next, yi + 2, filter);
    const int16_t* w = cubic_weights_fixed[y >> 8 & 0xFF];
    // The fields are ORed in below, so the previous row's bits have to go first.
    std::fill(out.get(), out.get() + run.destination_columns, 0u);
    for (int field = 0; field < layout.count; ++field) {
      const int32_t* rows[4];
      // Tap t is row yi - 1 + t, whose slot, row + 1 mod 4, comes to (yi + t) & 3.
      for (int t = 0; t < 4; ++t) rows[t] = slot(field, (yi + t) & 3);
      for (int32_t c = 0; c < run.destination_columns; ++c) {
        // Half of 2^18, for rounding: the 5 fraction bits of the first pass and the 13 of this one
        // are shifted out together. The stored 8160 times 8192, plus this half, shifts down to 255
        // again.
        int64_t sum = 0x20000;
        for (int t = 0; t < 4; ++t) sum += static_cast<int64_t>(w[t]) * rows[t][c];
        // Clamping has to come before packing, since a value below 0 or above the field's maximum
        // would spill into the bits of other fields.
        const auto v = static_cast<uint32_t>(std::clamp<int64_t>(sum >> 18, 0, layout.max));
        out[c] |= v << layout.shift[field];
      }
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
  }
  return kResampleDone;
}

int16_t cubic_integers(const ResampleRun& run, double range_min, double range_max) {
  const int64_t width = run.destination_columns + 1;
  ResampleBuffer<int32_t> ring(4 * width);
  ResampleBuffer<uint32_t> ext(static_cast<int64_t>(run.source_columns) + 2);
  ResampleBuffer<uint32_t> out(run.destination_columns);
  if (!ring || !ext || !out) return kResampleNoMemory;
  // The output is truncated after the clamp, so whole limits keep the result on or between them.
  const double low = std::trunc(range_min), high = std::trunc(range_max);
  const int64_t xs = tbx_fixed_ratio(run.source_columns - 1, run.destination_columns - 1);
  const int64_t ys = tbx_fixed_ratio(run.source_rows - 1, run.destination_rows - 1);
  auto filter = [&](int s) {
    int32_t* into = ring.get() + s * width;
    for (int32_t c = 0; c < run.destination_columns; ++c) {
      const int64_t x = c * xs;
      const auto xi = static_cast<int32_t>(x >> 16);
      const int16_t* w = cubic_weights_fixed[x >> 8 & 0xFF];
      double sum = 0.0;
      for (int t = 0; t < 4; ++t) sum += w[t] / 8192.0 * ext[tap_index(xi, t, run.source_columns)];
      // Going through 64 bits keeps the low 32 bits, where a direct conversion of a double too
      // large for int32_t would be undefined. A sum of -3.7 is stored as -3.
      into[c] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::trunc(sum))));
    }
  };
  int32_t next = 0;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.destination_rows; ++r) {
    const int64_t y = r * ys;
    const auto yi = static_cast<int32_t>(y >> 16);
    take_rows_through(run, ext.get(), next, yi + 2, filter);
    const int16_t* w = cubic_weights_fixed[y >> 8 & 0xFF];
    for (int32_t c = 0; c < run.destination_columns; ++c) {
      double sum = 0.0;
      for (int t = 0; t < 4; ++t) sum += w[t] / 8192.0 * ring[((yi + t) & 3) * width + c];
      sum = std::clamp(sum, low, high);
      out[c] = static_cast<uint32_t>(static_cast<int64_t>(sum));
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
  }
  return kResampleDone;
}

const float* float_weights(float fraction) {
  // The fraction picks one of 4096 weight sets by truncation: 0.5 gives entry 2048. The clamp
  // holds the index inside the table.
  const auto entry = std::clamp(static_cast<int32_t>(fraction * 4096.0f), 0, 4095);
  return cubic_weights_float[entry];
}

int16_t cubic_floats(const ResampleRun& run, double range_min, double range_max) {
  const int64_t width = run.destination_columns + 1;
  ResampleBuffer<float> ring(4 * width);
  ResampleBuffer<uint32_t> ext(static_cast<int64_t>(run.source_columns) + 2);
  ResampleBuffer<uint32_t> out(run.destination_columns);
  if (!ring || !ext || !out) return kResampleNoMemory;
  const auto low = static_cast<float>(range_min), high = static_cast<float>(range_max);
  const float xs = static_cast<float>(run.source_columns - 1) / static_cast<float>(run.destination_columns - 1);
  const float ys = static_cast<float>(run.source_rows - 1) / static_cast<float>(run.destination_rows - 1);
  auto filter = [&](int s) {
    float* into = ring.get() + s * width;
    float x = 0.0f;
    // x grows by repeated addition, so rounding can leave the last positions slightly off the
    // exact ratio; tap_index still keeps every read inside ext.
    for (int32_t c = 0; c < run.destination_columns; ++c, x += xs) {
      const float floor_x = std::floor(x);
      const auto xi = static_cast<int32_t>(floor_x);
      const float* w = float_weights(x - floor_x);
      float sum = 0.0f;
      for (int t = 0; t < 4; ++t) sum += w[t] * resample_float(ext[tap_index(xi, t, run.source_columns)]);
      into[c] = sum;
    }
  };
  int32_t next = 0;
  int16_t result = kResampleDone;
  float y = 0.0f;
  for (int32_t r = 0; r < run.destination_rows; ++r, y += ys) {
    const float floor_y = std::floor(y);
    const auto yi = static_cast<int32_t>(floor_y);
    take_rows_through(run, ext.get(), next, yi + 2, filter);
    const float* w = float_weights(y - floor_y);
    for (int32_t c = 0; c < run.destination_columns; ++c) {
      float sum = 0.0f;
      for (int t = 0; t < 4; ++t) sum += w[t] * ring[((yi + t) & 3) * width + c];
      // Only the final value is clamped; the ring keeps the overshoot of the horizontal pass.
      out[c] = resample_float_bits(std::clamp(sum, low, high));
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
  }
  return kResampleDone;
}

}  // namespace

int16_t resample_rows_cubic(const ResampleRun& run, int32_t kind, double range_min, double range_max) {
  // All three filters read these tables, so they have to exist before any row is fetched.
  if (!build_cubic_weight_tables()) return kResampleNoMemory;
  switch (kind) {
    case kResampleInteger: return cubic_integers(run, range_min, range_max);
    case kResampleFloat: return cubic_floats(run, range_min, range_max);
    case kResampleColour:
    case kResampleMask:
    case kResampleTenBit: return cubic_fields(run, kind);
    default: return kResampleNoMemory;
  }
}
