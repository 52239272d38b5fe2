/*
 * Chooses how a plane is scaled and carries out the plain copy and the bilinear case.
 * resample_image_rows checks the request, bundles it into a ResampleRun and passes that to one
 * path. A path pulls source rows through get_row strictly from the top and sends each finished row
 * through deliver_resampled_row, whose false return ends the run with the result it has set. The
 * row buffers belong to the path and are released on every return.
 */
#include "effects/resample_rows.h"

#include <cmath>
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "effects/resample_buffers.h"
#include "tbx_fixed.h"

bool deliver_resampled_row(const ResampleRun& run, const uint32_t* row, int16_t& result) {
  // The row is handed on before the abort is asked about, so an aborted run has still delivered
  // it. Only the value 1 stops the run; other return values are ignored.
  if (run.put_row(run.put_context, row) == 1) {
    result = kResampleStopped;
    return false;
  }
  if (run.check_abort && check_user_abort()) {
    result = kResampleAborted;
    return false;
  }
  return true;
}

namespace {

// Needs equal sizes, since one buffer of the source width serves both callbacks. The words are not
// interpreted.
int16_t pass_rows_through(const ResampleRun& run) {
  ResampleBuffer<uint32_t> row(run.source_columns);
  if (!row) return kResampleNoMemory;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.source_rows; ++r) {
    run.get_row(run.get_context, row.get());
    if (!deliver_resampled_row(run, row.get(), result)) return result;
  }
  return kResampleDone;
}

// a + floor((b - a) * f / 65536) on each field of width bits at the given shifts.
uint32_t lerp_fields(uint32_t a, uint32_t b, int32_t f, int32_t kind) {
  switch (kind) {
    case kResampleColour: {
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int32_t ca = static_cast<int32_t>(a >> shift & 0xFF), cb = static_cast<int32_t>(b >> shift & 0xFF);
        // The shift rounds down for falling values too: from 10 to 7 at one half, -98304 >> 16 is
        // -2, which gives 8. As f stays below 65536, the result lies between the two inputs and
        // cannot carry into the next field.
        out |= static_cast<uint32_t>(ca + ((cb - ca) * f >> 16)) << shift;
      }
      return out;
    }
    case kResampleMask: {
      const int32_t ca = static_cast<int32_t>(a >> 24), cb = static_cast<int32_t>(b >> 24);
      return static_cast<uint32_t>(ca + ((cb - ca) * f >> 16)) << 24;
    }
    case kResampleTenBit: {
      uint32_t out = 0;
      for (int shift = 0; shift < 30; shift += 10) {
        const int32_t ca = static_cast<int32_t>(a >> shift & 0x3FF), cb = static_cast<int32_t>(b >> shift & 0x3FF);
        out += static_cast<uint32_t>(ca + ((cb - ca) * f >> 16)) << shift;
      }
      return out;
    }
    default: {  // signed 32-bit values, weighted by the fraction over 65535
      // Doubles are used because the difference of two 32-bit values may not fit in 32 bits.
      // Dividing by 65535 lets the largest fraction reach b exactly.
      const double va = static_cast<int32_t>(a), vb = static_cast<int32_t>(b);
      return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(va + (vb - va) * f / 65535.0)));
    }
  }
}

uint32_t lerp_floats(uint32_t a, uint32_t b, float f) {
  const float fa = resample_float(a), fb = resample_float(b);
  return resample_float_bits(fa + (fb - fa) * f);
}

}  // namespace

int16_t resample_rows_bilinear(const ResampleRun& run, int32_t kind) {
  const int32_t sc = run.source_columns, sr = run.source_rows;
  ResampleBuffer<uint32_t> halves(2 * static_cast<int64_t>(sc));
  ResampleBuffer<uint32_t> out(run.destination_columns);
  if (!halves || !out) return kResampleNoMemory;
  // Rows are fetched alternately into the two halves, so source row k always lies in half k & 1.
  auto half = [&](int32_t k) { return halves.get() + static_cast<int64_t>(k & 1) * sc; };
  int32_t fetched = -1;
  auto fetch_through = [&](int32_t k) {
    // Rows that are not needed are still fetched, because get_row can only move forward. Positions
    // never decrease, so the two newest rows are the only ones asked for again.
    while (fetched < k) {
      ++fetched;
      run.get_row(run.get_context, half(fetched));
    }
  };
  const bool floats = kind == kResampleFloat;
  // The ratio of sizes less one maps the first and last pixels onto each other: 3 columns to 5
  // give a step of 0.5 and positions 0, 0.5, 1, 1.5 and 2.
  const int64_t xs = tbx_fixed_ratio(sc - 1, run.destination_columns - 1);
  const int64_t ys = tbx_fixed_ratio(sr - 1, run.destination_rows - 1);
  const float xs_f = static_cast<float>(sc - 1) / static_cast<float>(run.destination_columns - 1);
  const float ys_f = static_cast<float>(sr - 1) / static_cast<float>(run.destination_rows - 1);
  if (sr == 1) fetch_through(0);
  float y_f = 0.0f;
  int16_t result = kResampleDone;
  for (int32_t r = 0; r < run.destination_rows; ++r) {
    int32_t yi;
    int32_t fy = 0;
    float fy_f = 0.0f;
    if (floats) {
      yi = static_cast<int32_t>(std::floor(y_f));
      fy_f = y_f - static_cast<float>(yi);
    } else {
      const int64_t y = r * ys;
      yi = static_cast<int32_t>(y >> 16);
      fy = static_cast<int32_t>(y & 0xFFFF);
    }
    const uint32_t* upper;
    const uint32_t* lower;
    // Keeps the run from requesting a row past the end. With both pointers on the same row, the
    // vertical fraction has no effect.
    if (yi >= sr - 1) {
      // At or past the last source row: that row itself.
      fetch_through(sr - 1);
      upper = lower = half(sr - 1);
    } else {
      fetch_through(yi + 1);
      upper = half(yi);
      lower = half(yi + 1);
    }
    float x_f = 0.0f;
    for (int32_t c = 0; c < run.destination_columns; ++c) {
      int32_t xi;
      if (floats) {
        xi = static_cast<int32_t>(std::floor(x_f));
        if (xi >= sc - 1) {
          out[c] = lerp_floats(upper[sc - 1], lower[sc - 1], fy_f);
        } else {
          const float fx = x_f - static_cast<float>(xi);
          const uint32_t top = lerp_floats(upper[xi], upper[xi + 1], fx);
          const uint32_t bottom = lerp_floats(lower[xi], lower[xi + 1], fx);
          out[c] = lerp_floats(top, bottom, fy_f);
        }
        x_f += xs_f;
      } else {
        const int64_t x = c * xs;
        xi = static_cast<int32_t>(x >> 16);
        // The last column has no right-hand neighbour, so only the vertical blend is done; reading
        // xi + 1 would run into the other half or past the buffer.
        if (xi >= sc - 1) {
          out[c] = lerp_fields(upper[sc - 1], lower[sc - 1], fy, kind);
        } else {
          const auto fx = static_cast<int32_t>(x & 0xFFFF);
          const uint32_t top = lerp_fields(upper[xi], upper[xi + 1], fx, kind);
          const uint32_t bottom = lerp_fields(lower[xi], lower[xi + 1], fx, kind);
          out[c] = lerp_fields(top, bottom, fy, kind);
        }
      }
    }
    if (!deliver_resampled_row(run, out.get(), result)) return result;
    // The float position is a running sum, so it is held at the last row in case rounding carries
    // it further.
    if (floats) y_f = std::fmin(static_cast<float>(sr - 1), y_f + ys_f);
  }
  return kResampleDone;
}

int16_t resample_image_rows(bool use_cubic, int32_t source_rows, int32_t source_columns, int32_t destination_rows,
                            int32_t destination_columns, ResampleGetRowProc get_row, void* get_context,
                            ResamplePutRowProc put_row, void* put_context, bool check_abort, int32_t kind,
                            double range_min, double range_max) {
  const ResampleRun run{source_rows, source_columns, destination_rows, destination_columns, get_row,
                        get_context, put_row,      put_context,    check_abort};
  if (source_rows < 1 || source_columns < 1 || destination_rows < 1 || destination_columns < 1 ||
      source_rows > 32767 || source_columns > 32767 || destination_rows > 32767 || destination_columns > 32767)
    return kResampleNoMemory;
  // Comes before the test of kind, so a plane of equal size is copied even if its kind cannot be
  // interpolated.
  if (source_rows == destination_rows && source_columns == destination_columns) return pass_rows_through(run);
  if (kind < 0 || kind == 1 || kind > 5) return kResampleNoMemory;
  // 100 by 100 to 50 rows by 100 columns is averaged, and use_cubic is ignored; to 100 rows by 50
  // columns it is interpolated, because the row count does not fall.
  if (destination_rows < source_rows && destination_columns <= source_columns)
    return reduce_rows_by_area(run, kind, range_min, range_max);
  if (use_cubic) return resample_rows_cubic(run, kind, range_min, range_max);
  return resample_rows_bilinear(run, kind);
}
