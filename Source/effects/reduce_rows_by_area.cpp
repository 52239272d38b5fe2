// Area-averaging reduction, separable and streamed: each source row is reduced to the
// destination width once and added into an accumulator; the source row that straddles the end
// of a destination row's footprint is split by the part it covers, its rest starting the next
// destination row.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "effects/resample_buffers.h"
#include "effects/resample_rows.h"
#include "tbx_fixed.h"

namespace {

// One row reduced to the destination width, channel by channel, and the running sums; the
// integer kinds hold 64-bit sums, so no row ratio overflows them.
template <typename Value>
struct ReductionRows {
  int count;
  // Must be declared before the buffers: members are initialised in declaration order, and the
  // buffer sizes are computed from it, in 64 bits. Channel k occupies the elements from k * width
  // on.
  int64_t width;
  ResampleBuffer<Value> accumulator, current;
  ReductionRows(int channels, int32_t columns)
      : count(channels), width(columns), accumulator(channels * width), current(channels * width) {}
};

// Kinds 0, 4 and 5: 16.16 footprints, the first column weighed 65535 - f0 (12-bit weights for
// the 10-bit fields).
void reduce_fields(const ResampleRun& run, const ResampleFields& layout, bool ten_bit, const uint32_t* source,
                   int64_t* into) {
  const int32_t sc = run.source_columns, dc = run.destination_columns;
  // step is the number of source pixels per destination pixel in 16.16, and scale is its inverse.
  // The mask keeps scale whole only below 1.0; at equal widths it would become 0, which is why
  // that case is copied directly below.
  const int64_t step = tbx_fixed_ratio(sc, dc);
  const int64_t scale = tbx_fixed_ratio(dc, sc) & 0xFFFF;
  for (int field = 0; field < layout.count; ++field) {
    const int shift = layout.shift[field];
    int64_t* out = into + static_cast<int64_t>(field) * dc;
    auto value = [&](int64_t i) { return static_cast<int64_t>(source[i] >> shift & layout.max); };
    if (sc == dc) {
      for (int32_t c = 0; c < dc; ++c) out[c] = value(c);
      continue;
    }
    for (int32_t c = 0; c < dc; ++c) {
      // Five columns to two give a step of 2.5. Column 1 covers 2.5 to 5.0, so i0 is 2 with f0 at
      // 32768, and i1 is 5, the end of the row, where f1 is forced to 0. As step exceeds 1 here,
      // i0 and i1 are different pixels.
      const int64_t x0 = c * step, x1 = x0 + step;
      const int64_t i0 = std::min<int64_t>(x0 >> 16, sc), i1 = std::min<int64_t>(x1 >> 16, sc);
      const int64_t f0 = x0 & 0xFFFF, f1 = i1 == sc ? 0 : x1 & 0xFFFF;
      if (ten_bit) {
        int64_t sum = value(i0) * ((65535 - f0) >> 4);
        for (int64_t i = i0 + 1; i < i1; ++i) sum += value(i) * 4096;
        // i1 may equal the source width; the read then falls on the extra slot that the caller
        // fills with a copy of the last pixel.
        sum += value(i1) * (f1 >> 4);
        sum = (sum + 0x800) >> 12;
        out[c] = (sum * (scale >> 4) + 0x800) >> 12;
      } else {
        // Pixels 100 and 200 halved to one: 100 * 65535 + 200 * 65536 rounds to 300 after the
        // first shift, and 300 * 32768 rounds to 150 after the second.
        int64_t sum = value(i0) * (65535 - f0);
        for (int64_t i = i0 + 1; i < i1; ++i) sum += value(i) * 65536;
        sum += value(i1) * f1;
        sum = (sum + 0x8000) >> 16;
        out[c] = (sum * scale + 0x8000) >> 16;
      }
    }
  }
}

// Kinds 2 and 3: the walk over the source row with the remaining part of the current source
// pixel and the remaining width of the current destination pixel.
template <typename Real, typename Value>
void reduce_values(const ResampleRun& run, const uint32_t* source, Value* into) {
  const int32_t sc = run.source_columns, dc = run.destination_columns;
  const Real ratio = static_cast<Real>(sc) / static_cast<Real>(dc);
  const Real inverse = static_cast<Real>(dc) / static_cast<Real>(sc);
  auto value = [&](int64_t i) -> Real {
    // The row has one slot more than its columns, a copy of the last pixel. The clamp keeps both i
    // and i + 1 within it.
    i = std::min<int64_t>(i, sc);
    if constexpr (std::is_same_v<Value, float>) return resample_float(source[i]);
    else return static_cast<Real>(static_cast<int32_t>(source[i]));
  };
  Real rem = 1, need = ratio, acc = 0;
  int64_t i = 0;
  for (int32_t c = 0; c < dc;) {
    // Pixels 10, 20, 30 to two columns give a ratio of 1.5. The first column takes all of 10 and
    // half of 20, and 20 * 2/3 is 13.33, stored as 13 for integers. The second starts with rem at
    // 0.5 and so with an even blend of 20 and 30.
    const Real v = rem * value(i) + (1 - rem) * value(i + 1);
    // The test on i ends the row even if rounding leaves need slightly above rem: once the source
    // is used up, each turn completes a column, so the loop finishes.
    if (need <= rem || i >= sc) {
      const Real out = (acc + v * need) * inverse;
      if constexpr (std::is_same_v<Value, float>) into[c] = out;
      else into[c] = static_cast<int64_t>(std::trunc(out));
      ++c;
      rem -= need;
      acc = 0;
      need = ratio;
    } else {
      acc += v * rem;
      need -= rem;
      rem = 1;
      ++i;
    }
  }
}

// Keeps two reduced rows: acc, the sum for the destination row in progress, and cur, the source
// row just reduced. The caller must ask for fewer rows than the source has, or row_scale would
// lose its 1.0 to the mask.
int16_t reduce_integer_kinds(const ResampleRun& run, int32_t kind, double range_min, double range_max) {
  const ResampleFields layout = resample_fields_of(kind);
  const bool values = kind == kResampleInteger;
  const int channels = values ? 1 : layout.count;
  const int32_t dc = run.destination_columns;
  ReductionRows<int64_t> rows(channels, dc);
  ResampleBuffer<uint32_t> source(static_cast<int64_t>(run.source_columns) + 1);
  ResampleBuffer<uint32_t> out(dc);
  if (!rows.accumulator || !rows.current || !source || !out) return kResampleNoMemory;
  const int64_t row_step = tbx_fixed_ratio(run.source_rows, run.destination_rows);
  const int64_t row_scale = tbx_fixed_ratio(run.destination_rows, run.source_rows) & 0xFFFF;
  const double low = std::trunc(range_min), high = std::trunc(range_max);
  const int64_t n = rows.count * rows.width;
  auto reduce = [&](int64_t* into) {
    // Repeated after each fetch, because the horizontal walk may read one slot past the last
    // column.
    source[run.source_columns] = source[run.source_columns - 1];
    if (values) reduce_values<double>(run, source.get(), into);
    else reduce_fields(run, layout, kind == kResampleTenBit, source.get(), into);
  };
  int64_t* acc = rows.accumulator.get();
  int64_t* cur = rows.current.get();
  run.get_row(run.get_context, source.get());
  // The first source row goes straight into the sum, so taken counts the row boundaries crossed
  // since then, not the rows fetched.
  reduce(acc);
  int32_t taken = 0;
  int64_t y1 = 0;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.destination_rows; ++r) {
    // y1 is the lower edge of the destination row in source rows. Five rows to two give 2.5, then
    // 5.0: the first destination row takes rows 0 and 1 and half of row 2, the second the rest of
    // row 2 and rows 3 and 4.
    y1 += row_step;
    const auto i1 = static_cast<int32_t>(y1 >> 16);
    const int64_t f = y1 & 0xFFFF;
    bool have_current = false;
    while (taken < i1) {
      const int32_t k = ++taken;
      // At the lower edge of the plane k reaches source_rows. No further row is requested, and the
      // last one, still in the buffer, is reduced again for the split below.
      if (k < run.source_rows) run.get_row(run.get_context, source.get());
      reduce(cur);
      have_current = true;
      // Row i1 lies across the lower edge, so it stays in cur to be split and is not added whole.
      if (k == i1) break;
      for (int64_t e = 0; e < n; ++e) acc[e] += cur[e];
    }
    if (have_current) {
      for (int64_t e = 0; e < n; ++e) {
        const int64_t part = values || kind == kResampleTenBit
                                 ? static_cast<int64_t>(std::trunc(static_cast<double>(cur[e]) * f / 65535.0))
                                 : (cur[e] * f) >> 16;
        acc[e] += part;
        // Subtracting the very part that was added means rounding neither loses nor doubles
        // anything: 301 split at one half gives 150 to this row and leaves 151 for the next.
        cur[e] -= part;
      }
    } else {
      std::fill(cur, cur + n, 0);
    }
    if (values) {
      for (int32_t c = 0; c < dc; ++c) {
        // The sum is clamped while still a double, so the conversion to 32 bits sees only values
        // between the plane's truncated limits.
        const double v = std::clamp(std::trunc(static_cast<double>(acc[c]) * row_scale / 65535.0), low, high);
        out[c] = static_cast<uint32_t>(static_cast<int32_t>(v));
      }
    } else {
      // The fields are combined with OR, so the words have to start at zero.
      std::fill(out.get(), out.get() + dc, 0u);
      for (int field = 0; field < layout.count; ++field)
        for (int32_t c = 0; c < dc; ++c) {
          // Without the clamp, a field rounded above its maximum would spill into its neighbour's
          // bits.
          const int64_t v = (acc[static_cast<int64_t>(field) * dc + c] * row_scale + 0x8000) >> 16;
          out[c] |= static_cast<uint32_t>(std::clamp<int64_t>(v, 0, layout.max)) << layout.shift[field];
        }
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
    // What remains of the split row becomes the start of the next sum. The old sum needs no
    // clearing, because reduce assigns its results and does not add to them.
    std::swap(acc, cur);
  }
  return kResampleDone;
}

// The same walk as for the integer kinds, but with the row position, the split and the scale in
// floats, so nothing is rounded to 16.16 and no mask limits the scale.
int16_t reduce_floats(const ResampleRun& run, double range_min, double range_max) {
  const int32_t dc = run.destination_columns;
  ReductionRows<float> rows(1, dc);
  ResampleBuffer<uint32_t> source(static_cast<int64_t>(run.source_columns) + 1);
  ResampleBuffer<uint32_t> out(dc);
  if (!rows.accumulator || !rows.current || !source || !out) return kResampleNoMemory;
  const float row_step = static_cast<float>(run.source_rows) / static_cast<float>(run.destination_rows);
  const float row_scale = static_cast<float>(run.destination_rows) / static_cast<float>(run.source_rows);
  const auto low = static_cast<float>(range_min), high = static_cast<float>(range_max);
  auto reduce = [&](float* into) {
    source[run.source_columns] = source[run.source_columns - 1];
    reduce_values<float>(run, source.get(), into);
  };
  float* acc = rows.accumulator.get();
  float* cur = rows.current.get();
  run.get_row(run.get_context, source.get());
  reduce(acc);
  int32_t taken = 0;
  float y1 = 0.0f;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.destination_rows; ++r) {
    y1 += row_step;
    const float floor_y = std::floor(y1);
    const auto i1 = static_cast<int32_t>(floor_y);
    const float f = y1 - floor_y;
    bool have_current = false;
    while (taken < i1) {
      const int32_t k = ++taken;
      // Guards the end of the plane, including the case where rounding in the summed y1 carries it
      // there early; the last row is then used again.
      if (k < run.source_rows) run.get_row(run.get_context, source.get());
      reduce(cur);
      have_current = true;
      if (k == i1) break;
      for (int32_t e = 0; e < dc; ++e) acc[e] += cur[e];
    }
    if (!have_current) std::fill(cur, cur + dc, 0.0f);
    for (int32_t c = 0; c < dc; ++c) {
      const float part = have_current ? cur[c] * f : 0.0f;
      acc[c] += part;
      cur[c] -= part;
      const float v = std::clamp(acc[c] * row_scale, low, high);
      // Output rows are 32-bit words, so the float's bits are copied; an assignment would convert
      // the value to an integer.
      std::memcpy(&out[c], &v, 4);
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
    std::swap(acc, cur);
  }
  return kResampleDone;
}

}  // namespace

// Relies on resample_image_rows having checked the sizes and chosen this path only for fewer rows
// and not more columns.
int16_t reduce_rows_by_area(const ResampleRun& run, int32_t kind, double range_min, double range_max) {
  switch (kind) {
    case kResampleFloat: return reduce_floats(run, range_min, range_max);
    case kResampleColour:
    case kResampleInteger:
    case kResampleMask:
    case kResampleTenBit: return reduce_integer_kinds(run, kind, range_min, range_max);
    default: return kResampleNoMemory;
  }
}
