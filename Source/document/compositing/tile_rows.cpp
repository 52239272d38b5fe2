#include "document/compositing/tile_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "CEmap.h"
#include "depth_combine.h"
#include "color/adjust/tonal_tables.h"
#include "app/files/preference_fields.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/row_repeats.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/canvas_creation.h"
#include "PicDB/picture_database.h"
#include "photvecent.h"
#include "rip.h"
#include "tbx_fixed.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_manager.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CompositorSettings& compositor_settings() {
  static CompositorSettings settings;
  return settings;
}

namespace {

constexpr int32_t kMaskRow = 960;
constexpr uint32_t kTransparentAll = 0xFFFFFFFF;
constexpr int16_t kStepTable[17] = {0, 0, 2, 3, 4, 5, 6, 6, 8, 8, 10, 10, 12, 12, 12, 12, 16};
constexpr int32_t kFiveToFour = 0x14000;   // 1.25
constexpr int32_t kThreeToTwo = 0x18000;   // 1.5
constexpr int32_t kBoxFrom = 0x20000;      // 2.0
constexpr int32_t kDepthCombineScale = 0x78000;
constexpr int32_t kNoDifference = static_cast<int32_t>(0xF0000000u);
// How many window rows ahead a turned view's reads are asked for.
constexpr int32_t kSlantAhead = 3;
// How many source rows ahead a zoomed-out view's reads of a reduced copy's rows are asked for.
constexpr int32_t kZoomedOutAhead = 3;
// Zoomed out, a row read from the tile itself: its first cache line is asked for this many rows
// ahead, the rest of it one row ahead (see combine_tile_rows).
constexpr int32_t kZoomedOutLeadAhead = 4;

// The steps it takes to cover a distance (both positive, 16.16), rounded up exactly: rounding
// the quotient to 16.16 first lost a remainder below step / 65536, so that zoomed out a point
// just short of a bound counted as past it, and a row sampled the pixel before its piece (for
// a tile's first column, memory before the tile's own) while the row before the bound left its
// own last point out.
int32_t ceil_steps(int64_t distance, int64_t step) {
  return static_cast<int32_t>((distance + step - 1) / step);
}

// Where a coordinate enters [lo, hi): false when it never does within n points.
bool entry_index(int32_t v, int32_t d, int32_t lo, int32_t hi, int32_t n, int32_t& w) {
  const int64_t last = static_cast<int64_t>(v) + static_cast<int64_t>(n - 1) * d;
  if (v < lo) {
    if (d < 1 || last < lo) return false;
    w = ceil_steps(static_cast<int64_t>(lo) - v, d);
  } else if (v >= hi) {
    if (d >= 0 || last >= hi) return false;
    w = ceil_steps(static_cast<int64_t>(v) - hi + 1, -static_cast<int64_t>(d));
  } else {
    w = 0;
  }
  return true;
}

int32_t leave_limit(int32_t vw, int32_t d, int32_t lo, int32_t hi, int32_t k) {
  const int64_t last = static_cast<int64_t>(vw) + static_cast<int64_t>(k - 1) * d;
  if (d >= 1 && last >= hi) return std::min(k, ceil_steps(static_cast<int64_t>(hi) - vw, d));
  if (d < 0 && last < lo)
    return std::min(k, ceil_steps(static_cast<int64_t>(vw) - lo + 1, -static_cast<int64_t>(d)));
  return k;
}

// The lookup modes run only while the tonal tables are shown (allocated and not the identity).
uint32_t lookup_rgb(uint32_t v) {
  const TonalTables& t = tonal_tables;
  return (v & 0xFF000000) | static_cast<uint32_t>(t.red[(v >> 16) & 0xFF]) << 16 |
         static_cast<uint32_t>(t.green[(v >> 8) & 0xFF]) << 8 | t.blue[v & 0xFF];
}

// A sum of pixels whose colours count by opacity (or all alike when the pixels are taken as
// opaque), and its mean: what a zoomed-out view shows for a block, by whichever path it is made.
struct WeightedPixelSum {
  uint32_t t_sum = 0, w_sum = 0, r = 0, g = 0, b = 0;

  void add(uint32_t v, bool opaque) {
    const uint32_t t = v >> 24;
    const uint32_t w = opaque ? 255 : 255 - t;
    t_sum += t;
    w_sum += w;
    r += w * ((v >> 16) & 0xFF);
    g += w * ((v >> 8) & 0xFF);
    b += w * (v & 0xFF);
  }
  uint32_t mean(uint32_t count) const {
    if (w_sum == 0) return kTransparentAll;
    return (t_sum / count) << 24 | (r / w_sum) << 16 | (g / w_sum) << 8 | (b / w_sum);
  }
};

// Mean of n pixels weighted by opacity.
template <int N>
uint32_t weighted_mean(const uint32_t* const (&px)[N], bool opaque) {
  WeightedPixelSum sum;
  for (const uint32_t* p : px) sum.add(*p, opaque);
  return sum.mean(N);
}

// Asks for the cache lines of count pixels from p.
void prefetch_span(const uint32_t* p, int64_t count) {
  constexpr int64_t kLine = 16;  // pixels a cache line
  for (int64_t i = 0; i < count; i += kLine) __builtin_prefetch(p + i);
}

// At 200 % every source pixel covers two window pixels: the row is widened pixel by pixel
// rather than gathered (a point in the second half of a pixel starts with that pixel alone).
void twice_each(const uint32_t* from, bool second_half, int32_t count, uint32_t* out) {
  int32_t i = 0;
  if (second_half && count > 0) out[i++] = *from++;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8, from += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(v, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi32(v, v));
  }
#endif
  for (; i + 2 <= count; i += 2, ++from) out[i] = out[i + 1] = *from;
  if (i < count) out[i] = *from;
}

// At 50 % and 33 % a row whose points all land a whole two or three pixels apart is gathered four
// pixels at a time from the whole vectors that hold them; false when the row is not such a row.
// copy, when given, is a reduced copy's row (on a cache line) that takes the same values past the
// caches as they are gathered, rather than read back out of out afterwards.
bool every_step(const uint32_t* row, int32_t sx, int32_t dx, int32_t count, uint32_t* out, uint32_t* copy) {
#if defined(__SSE2__)
  const int32_t step = (dx + 0x8000) >> 16;
  if (step != 2 && step != 3) return false;
  const int32_t first = sx >> 16;
  const int64_t last = (static_cast<int64_t>(sx) + static_cast<int64_t>(count - 1) * dx) >> 16;
  // The points drift by less than a pixel over the row, so the first and last settle every one.
  if (last - first != static_cast<int64_t>(step) * (count - 1)) return false;
  const float* from = reinterpret_cast<const float*>(row + first);
  int32_t i = 0;
  auto put = [&](__m128 v) {
    _mm_storeu_ps(reinterpret_cast<float*>(out + i), v);
    if (copy) _mm_stream_ps(reinterpret_cast<float*>(copy + i), v);
  };
  // The vectors read stay within the row's own points.
  if (step == 2) {
    for (; i + 4 <= count && 2 * i + 8 <= 2 * (count - 1) + 1; i += 4, from += 8)
      put(_mm_shuffle_ps(_mm_loadu_ps(from), _mm_loadu_ps(from + 4), _MM_SHUFFLE(2, 0, 2, 0)));
  } else {
    for (; i + 4 <= count && 3 * i + 12 <= 3 * (count - 1) + 1; i += 4, from += 12) {
      const __m128 middle = _mm_shuffle_ps(_mm_loadu_ps(from + 4), _mm_loadu_ps(from + 8), _MM_SHUFFLE(1, 1, 2, 2));
      put(_mm_shuffle_ps(_mm_loadu_ps(from), middle, _MM_SHUFFLE(2, 0, 3, 0)));
    }
  }
  for (; i < count; ++i) {
    out[i] = row[first + step * i];
    if (copy) _mm_stream_si32(reinterpret_cast<int*>(copy + i), static_cast<int>(out[i]));
  }
  return true;
#else
  (void)row, (void)sx, (void)dx, (void)count, (void)out, (void)copy;
  return false;
#endif
}

// The source pixels a window row samples, stepping through the source rather than mapping each
// pixel (the same points: sx + i * dx is reached by i additions of dx). copy, when given, is the
// reduced copy's row that takes them too (count is then its width). Its loops start on a cache
// line wherever the code around it moves: a turned view spends a fifth of its time here, and a
// start 16 bytes off one made it several per cent slower.
__attribute__((aligned(64))) void sample_row(const uint32_t* source, int32_t stride, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                int32_t count, uint32_t* out, const ReducedCopy* copy = nullptr, uint32_t* copy_row = nullptr) {
  if (dy == 0) {
    const uint32_t* row = source + static_cast<ptrdiff_t>(sy >> 16) * stride;
    if (dx == 0x8000) {
      twice_each(row + (sx >> 16), (sx & 0x8000) != 0, count, out);
    } else if (count > 0 && every_step(row, sx, dx, count, out, copy_row)) {
      return;
    } else {
      for (int32_t i = 0; i < count; ++i, sx += dx) out[i] = row[sx >> 16];
    }
  } else {
    for (int32_t i = 0; i < count; ++i, sx += dx, sy += dy)
      out[i] = source[static_cast<ptrdiff_t>(sy >> 16) * stride + (sx >> 16)];
  }
  if (copy_row) stream_reduced_copy_row(*copy, copy_row, out);
}

uint32_t* reduced_pixels(const ReductionState& s) {
  if (s.room_pixels) return s.room_pixels;
  return compositor_grabbed_tiles[0] ? compositor_grabbed_tiles[0]->pixels() : nullptr;
}
uint8_t* reduced_mask(const ReductionState& s) {
  if (s.room_mask) return s.room_mask;
  return compositor_grabbed_tiles[1]
             ? reinterpret_cast<uint8_t*>(compositor_grabbed_tiles[1]->pixels())
             : nullptr;
}

void scale_state(ReductionState& s, int32_t factor) {
  for (int32_t& v : s.steps) v = tbx_fixed_div(v, factor);
  s.start.x = tbx_fixed_div(s.start.x, factor);
  s.start.y = tbx_fixed_div(s.start.y, factor);
  s.bounds.xmin = tbx_fixed_div(s.bounds.xmin, factor);
  s.bounds.xmax = tbx_fixed_div(s.bounds.xmax, factor);
  s.bounds.ymin = tbx_fixed_div(s.bounds.ymin, factor);
  s.bounds.ymax = tbx_fixed_div(s.bounds.ymax, factor);
}

// The rows [from, to) of a reduction n rows high that the sampled window rows read once the
// state is scaled by factor: the sampling steps through the scaled start and steps themselves,
// and an affine view takes its extremes at the corners of what is sampled. One row more above
// takes in the row the depth and shading slopes read beside a sample.
struct RowSpan {
  int32_t from = 0, to = 0;
};
RowSpan reduced_rows(const ReductionState& s, int32_t factor, int32_t n) {
  if (s.sampled_columns <= 0) return RowSpan{0, n};
  if (s.sampled_rows_to <= s.sampled_rows_from) return RowSpan{};
  ReductionState scaled = s;
  scale_state(scaled, factor);
  const int64_t last_column = s.sampled_columns - 1;
  int64_t low = INT64_MAX, high = INT64_MIN;
  for (const int64_t k : {int64_t{s.sampled_rows_from}, int64_t{s.sampled_rows_to} - 1})
    for (const int64_t j : {int64_t{0}, last_column}) {
      const int64_t y = scaled.start.y + k * scaled.steps[3] + j * scaled.steps[1];
      low = std::min(low, y);
      high = std::max(high, y);
    }
  // A pixel whose reduced point falls just outside the bounds is sampled at the nearest point
  // inside them (see OwnedRuns), which may lie a row past what the corners reach.
  if (scaled.bounds.ymax > scaled.bounds.ymin) {
    low = std::min<int64_t>(low, std::clamp<int64_t>(low, scaled.bounds.ymin, scaled.bounds.ymax - 1));
    high = std::max<int64_t>(high, std::clamp<int64_t>(high, scaled.bounds.ymin, scaled.bounds.ymax - 1));
  }
  return RowSpan{static_cast<int32_t>(std::clamp<int64_t>((low >> 16) - 1, 0, n)),
                 static_cast<int32_t>(std::clamp<int64_t>((high >> 16) + 1, 0, n))};
}

// Row by of the box reduction by c: the means of the c x c blocks of source rows [by c, by c + c).
void box_means_row(const uint32_t* source, int32_t stride, int32_t c, int32_t by, bool opaque, uint32_t* out) {
  const int32_t n = RIP::kTileSide / c;
  for (int32_t bx = 0; bx < n; ++bx) {
    WeightedPixelSum sum;
    for (int32_t y = 0; y < c; ++y) {
      const uint32_t* row = source + (by * c + y) * stride + bx * c;
      for (int32_t x = 0; x < c; ++x) sum.add(row[x], opaque);
    }
    out[bx] = sum.mean(static_cast<uint32_t>(c * c));
  }
}

// Row oy of the reduction by blocks of `block` source pixels that give `outputs` pixels across
// and down, each the mean of the 2 x 2 pixels at its own offset in the block.
void block_means_row(const uint32_t* source, int32_t stride, int32_t block, int32_t outputs, int32_t oy, bool opaque,
                     uint32_t* out) {
  const int32_t blocks = RIP::kTileSide / block;
  const int32_t sy = block * (oy / outputs) + oy % outputs;
  const uint32_t* r0 = source + sy * stride;
  const uint32_t* r1 = r0 + stride;
  for (int32_t b = 0; b < blocks; ++b)
    for (int32_t j = 0; j < outputs; ++j) {
      const int32_t sx = block * b + j;
      out[outputs * b + j] = average_2x2_weighted(r0[sx], r0[sx + 1], r1[sx], r1[sx + 1], opaque);
    }
}

// Row oy of the reduction's pixels.
void averaged_row(const uint32_t* source, int32_t stride, const Averaging& a, int32_t oy, bool opaque, uint32_t* out) {
  if (a.outputs == 1)
    box_means_row(source, stride, a.block, oy, opaque, out);
  else
    block_means_row(source, stride, a.block, a.outputs, oy, opaque, out);
}

// The state's mask bytes reduced as the pixels are, by plain means, in rows [from, to) of the
// reduction, into the mask scratch (packed, four bytes a reduced pixel's width).
void reduce_mask(ReductionState& s, const Averaging& a, RowSpan rows) {
  if (!s.mask) return;
  uint8_t* m = reduced_mask(s);
  const int32_t n = a.side(), c = a.block;
  const int32_t row_bytes = 4 * n;
  for (int32_t oy = rows.from; oy < rows.to; ++oy) {
    uint8_t* out = m + oy * row_bytes;
    if (a.outputs == 1) {
      for (int32_t bx = 0; bx < n; ++bx) {
        uint32_t sum = 0;
        for (int32_t y = 0; y < c; ++y)
          for (int32_t x = 0; x < c; ++x) sum += s.mask[(oy * c + y) * s.mask_stride + bx * c + x];
        out[bx] = static_cast<uint8_t>(sum / (c * c));
      }
      continue;
    }
    const uint8_t* r0 = s.mask + (c * (oy / a.outputs) + oy % a.outputs) * s.mask_stride;
    const uint8_t* r1 = r0 + s.mask_stride;
    for (int32_t b = 0; b < RIP::kTileSide / c; ++b)
      for (int32_t j = 0; j < a.outputs; ++j) {
        const int32_t sx = c * b + j;
        out[a.outputs * b + j] = static_cast<uint8_t>((r0[sx] + r0[sx + 1] + r1[sx] + r1[sx + 1]) >> 2);
      }
  }
  s.mask = m;
  s.mask_stride = row_bytes;
}

// The reduction a of the state's tile: its rows the sampled window rows read, into the scratch.
void reduce_averaged(ReductionState& s, const Averaging& a, bool opaque) {
  uint32_t* out = reduced_pixels(s);
  const int32_t n = a.side();
  const RowSpan rows = reduced_rows(s, a.factor, n);
  for (int32_t oy = rows.from; oy < rows.to; ++oy) averaged_row(s.source, s.stride, a, oy, opaque, out + oy * n);
  reduce_mask(s, a, rows);
  s.source = out;
  s.stride = n;
  scale_state(s, a.factor);
}

// Room for the reduction: the state's own, or the compositor's scratch tiles.
bool have_reduction_room(const ReductionState& s) {
  return (s.room_pixels && s.room_mask) || grab_reduction_tiles();
}

// The reduction a read from the tile's copy of its means, the rows the state samples made first
// where no redraw made them since the tile last changed; false (nothing changed) when one of them
// cannot be had now (another thread is making it, or a writer holds the copy), and the tile is
// then reduced as it stands. Mask bytes given with the tile are reduced as they stand: the mask
// is a picture of its own, written apart from the tile.
// Means made with other tiles laid over the tile (combined) are made and read on the drawing
// thread alone: a row another has is not waited for.
bool reduce_from_copy(ReductionState& s, const Averaging& a, bool opaque, ReducedCopy* copy,
                      const CombinedMeans* combined) {
  if (combined) copy = combined->copy;
  if (!copy || copy->kind == kReducedSamples || copy->kind == kReducedRowMarks || copy->step != a.block ||
      copy->outputs != a.outputs)
    return false;
  if (s.mask && !have_reduction_room(s)) return false;
  const RowSpan rows = reduced_rows(s, a.factor, copy->rows);
  int16_t made[RIP::kTileSide];
  int32_t made_count = 0;
  bool waits = false;
  for (int32_t by = rows.from; by < rows.to; ++by) {
    if (combined ? combined_row_made(*combined, by) : reduced_copy_row_made(*copy, by)) continue;
    // A source that is the tile alone (every row held when the job was set up) makes no row of
    // means laid together. One a writer forgot since (a painting thread marking what it painted)
    // is read as it was made, the paint as it stood a moment ago, rather than averaged from the
    // tile without its paint: only this thread makes these means, so their values stay as they
    // were, and the writer's own redraw that follows makes the row again.
    if (combined && !combined->may_make) continue;
    uint32_t* out = combined ? claim_combined_row(*combined, by) : claim_reduced_copy_row(copy, by);
    if (!out) {
      waits = true;
      continue;
    }
    averaged_row(s.source, s.stride, a, by, opaque, out);
    made[made_count++] = static_cast<int16_t>(by);
  }
  if (combined)
    publish_combined_rows(*combined, made, made_count);
  else
    publish_reduced_copy_rows(copy, made, made_count);
  if (waits && combined) return false;
  if (waits)
    for (int32_t by = rows.from; by < rows.to; ++by)
      if (!wait_for_reduced_copy_row(*copy, by)) return false;
  reduce_mask(s, a, rows);
  s.source = copy->values();
  s.stride = copy->pitch;
  scale_state(s, a.factor);
  return true;
}

}  // namespace

RowClip clip_row_to_source(int32_t row_start, int32_t row_end, int32_t x, int32_t y, int32_t dx,
                           int32_t dy, const SourceBounds& b) {
  RowClip c;
  const int32_t n = row_end - row_start;
  c.sampling_case = static_cast<int16_t>(dx != 0 && dy == 0 ? 1 : (dx == 0 && dy != 0 ? 2 : 0));
  if (n <= 0) return c;
  int32_t wx = 0, wy = 0;
  if (!entry_index(x, dx, b.xmin, b.xmax, n, wx) || !entry_index(y, dy, b.ymin, b.ymax, n, wy))
    return c;
  const int32_t w = std::max(wx, wy);
  if (w >= n) return c;
  const int32_t xw = x + w * dx, yw = y + w * dy;
  int32_t k = n - w;
  k = leave_limit(xw, dx, b.xmin, b.xmax, k);
  k = leave_limit(yw, dy, b.ymin, b.ymax, k);
  c.first = row_start + w;
  c.count = std::max(0, k);
  c.x = xw;
  c.y = yw;
  return c;
}

int16_t reduction_step(int32_t z) {
  if (z < kBoxFrom) return 0;
  return kStepTable[std::min(z >> 16, 16)];
}

Averaging averaging_for(int32_t z) {
  if (z < kFiveToFour) return {};
  if (z < kThreeToTwo) return {5, 4, kFiveToFour};
  if (z < kBoxFrom) return {3, 2, kThreeToTwo};
  const int32_t c = reduction_step(z);
  return {c, 1, c << 16};
}

uint32_t average_2x2_weighted(uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool opaque) {
  const uint32_t* const px[4] = {&a, &b, &c, &d};
  return weighted_mean<4>(px, opaque);
}

bool grab_reduction_tiles() {
  ITileManager& manager = ITileManager::instance();
  for (int i = 0; i < 2; ++i)
    if (!compositor_grabbed_tiles[i]) compositor_grabbed_tiles[i] = manager.grab_tile();
  return compositor_grabbed_tiles[0] && compositor_grabbed_tiles[1];
}

bool reduce_tile_3_to_2(ReductionState& s, bool opaque) {
  if (!s.source || !have_reduction_room(s)) return false;
  reduce_averaged(s, averaging_for(kThreeToTwo), opaque);
  return true;
}

bool reduce_tile_5_to_4(ReductionState& s, bool opaque) {
  if (!s.source || !have_reduction_room(s)) return false;
  reduce_averaged(s, averaging_for(kFiveToFour), opaque);
  return true;
}

namespace {

void reduce_tile_for_zoom(ReductionState& s, bool opaque, ReducedCopy* copy, const CombinedMeans* combined) {
  const int32_t z = tbx_fixed_div(0x10000, s.zoom);
  s.zoom = z;
  if (!s.source || z < kFiveToFour) return;
  const Averaging a = averaging_for(z);
  if (reduce_from_copy(s, a, opaque, copy, combined)) return;
  // Without scratch tiles the unreduced tile is sampled.
  if (have_reduction_room(s)) reduce_averaged(s, a, opaque);
}

}  // namespace

void reduce_tile_for_zoom(ReductionState& s, bool opaque) { reduce_tile_for_zoom(s, opaque, nullptr, nullptr); }

bool averages_at_zoom(int32_t zoom) {
  return averaged_zoomed_out_display() && zoom > 0 && tbx_fixed_div(0x10000, zoom) >= kFiveToFour;
}

void snap_rect_to_zoom_step(ShortRect& r, int32_t zoom) {
  if (!averaged_zoomed_out_display()) return;
  const int32_t c = averaging_for(tbx_fixed_div(0x10000, zoom)).block;
  if (c == 0) return;
  r.top = static_cast<int16_t>(r.top - r.top % c);
  r.left = static_cast<int16_t>(r.left - r.left % c);
  if (r.bottom % c) r.bottom = static_cast<int16_t>(r.bottom - r.bottom % c + c);
  if (r.right % c) r.right = static_cast<int16_t>(r.right - r.right % c + c);
}

namespace {

// Moves each point on by `rows` of its row step at once, as stepping it row by row would
// (wrapping the same way).
struct PointStep {
  int32_t* point;
  int32_t step;
};
void step_points(int32_t rows, std::initializer_list<PointStep> points) {
  if (rows <= 0) return;
  for (const PointStep& p : points)
    *p.point = static_cast<int32_t>(static_cast<uint32_t>(*p.point) + static_cast<uint32_t>(p.step) * static_cast<uint32_t>(rows));
}

// What a job samples before any reduction: its source, steps, start point and bounds in the
// tile's space.
ReductionState source_state(const TileCombineJob& job) {
  ReductionState s;
  job.window_to_doc->Get(&s.steps[0], &s.steps[1], &s.steps[2], &s.steps[3]);
  s.source = job.source;
  s.mask = job.mask;
  s.stride = job.stride;
  s.start = FixedPoint{job.start.x - (static_cast<int32_t>(job.source_left) << 16),
                       job.start.y - (static_cast<int32_t>(job.source_top) << 16)};
  s.bounds.xmin = job.piece.left >= 3 ? (job.piece.left - 2) << 16 : 0;
  s.bounds.ymin = job.piece.top >= 3 ? (job.piece.top - 2) << 16 : 0;
  s.bounds.xmax = static_cast<int32_t>(std::min(job.piece.right, job.source_right)) << 16;
  s.bounds.ymax = static_cast<int32_t>(std::min(job.piece.bottom, job.source_bottom)) << 16;
  s.zoom = job.zoom;
  return s;
}

// Beyond this many 1/65536ths of a pixel off a whole step, the columns a tile row samples drift
// by one more than once within the row, and the copy would seldom serve.
constexpr int32_t kMostStepDrift = 0x10000 / RIP::kTileSide;

int32_t floor_mod(int32_t v, int32_t n) { return ((v % n) + n) % n; }

// The whole step a view samples by, both ways, or 0.
int32_t reduced_step(const ReductionState& s) {
  const int32_t dx = s.steps[0], dy = s.steps[1], row_dx = s.steps[2], row_dy = s.steps[3];
  if (dy != 0 || row_dx != 0 || dx < 0x18000 || row_dy < 0x18000) return 0;
  const int32_t n = (dx + 0x8000) >> 16;
  if (n > kMostReducedStep || ((row_dy + 0x8000) >> 16) != n) return 0;
  if (std::abs(dx - (n << 16)) > kMostStepDrift || std::abs(row_dy - (n << 16)) > kMostStepDrift) return 0;
  return n;
}

// Where a row clip's pixels sit in the copy's rows: its first value's index, or -1 when the
// clip's columns are not every step-th column from the copy's phase.
int32_t reduced_index(const ReducedCopy& copy, const RowClip& clip, int32_t dx) {
  const int32_t first = clip.x >> 16;
  const int32_t last = static_cast<int32_t>((static_cast<int64_t>(clip.x) + static_cast<int64_t>(clip.count - 1) * dx) >> 16);
  if (first < copy.phase_x || (first - copy.phase_x) % copy.step) return -1;
  if (last - first != copy.step * (clip.count - 1)) return -1;
  const int32_t index = (first - copy.phase_x) / copy.step;
  return index + clip.count <= copy.width ? index : -1;
}

// The copy's row for a source row, or -1.
int32_t reduced_row_of(const ReducedCopy& copy, int32_t source_y) {
  const int32_t row = source_y >> 16;
  if (row < 0 || row >= RIP::kTileSide) return -1;
  const uint8_t copy_row = copy.copy_row_of[row];
  return copy_row == kNoCopyRow ? -1 : copy_row;
}

// The runs of one window row that a piece draws. Averaged, each piece's start, steps and bounds
// are scaled down with their own rounding, so near a tile's edge a window pixel's reduced point
// can fall outside the tile whose pixels hold its point in the picture: it fell inside neither
// of the tiles beside it (and was left undrawn) or inside both (and was combined twice). So a
// piece draws the pixels that its unreduced points give it, as in a view that does not average;
// where the reduced point of one of them lies outside the bounds, it is sampled at the nearest
// point inside, on the tile's edge column or row. Those are single pixels, handed out one run
// each on either side of the run that samples as it stands.
class OwnedRuns {
 public:
  // owned: the row's pixels by their unreduced points; sampled: by their reduced points, from
  // (x, y) at the row's first window pixel, with the steps and reduced bounds given.
  OwnedRuns(const RowClip& owned, const RowClip& sampled, int32_t row_start, int32_t x, int32_t y, int32_t dx,
            int32_t dy, const SourceBounds& b)
      : at_(owned.first), end_(owned.first + std::max(0, owned.count)), row_start_(row_start), x_(x), y_(y),
        dx_(dx), dy_(dy), bounds_(b), sampled_(sampled) {
    inner_first_ = std::clamp(sampled.first, at_, end_);
    inner_end_ = sampled.count > 0 ? std::clamp(sampled.first + sampled.count, inner_first_, end_) : inner_first_;
    // Without room inside the bounds there is no nearest point to take.
    if (b.xmax <= b.xmin || b.ymax <= b.ymin) at_ = end_ = inner_first_ = inner_end_ = 0;
  }

  // The next run, in order along the row; extra: a single pixel moved inside the bounds.
  bool next(RowClip& run, bool& extra) {
    if (at_ >= end_) return false;
    run.sampling_case = sampled_.sampling_case;
    if (at_ == inner_first_ && inner_first_ < inner_end_) {
      run.first = inner_first_;
      run.count = inner_end_ - inner_first_;
      run.x = static_cast<int32_t>(sampled_.x + static_cast<int64_t>(inner_first_ - sampled_.first) * dx_);
      run.y = static_cast<int32_t>(sampled_.y + static_cast<int64_t>(inner_first_ - sampled_.first) * dy_);
      at_ = inner_end_;
      extra = false;
      return true;
    }
    const int64_t i = at_ - row_start_;
    run.first = at_++;
    run.count = 1;
    run.x = static_cast<int32_t>(std::clamp<int64_t>(x_ + i * dx_, bounds_.xmin, bounds_.xmax - 1));
    run.y = static_cast<int32_t>(std::clamp<int64_t>(y_ + i * dy_, bounds_.ymin, bounds_.ymax - 1));
    extra = true;
    return true;
  }

 private:
  int32_t at_, end_, inner_first_ = 0, inner_end_ = 0;
  int32_t row_start_, x_, y_, dx_, dy_;
  SourceBounds bounds_;
  RowClip sampled_;
};

}  // namespace

namespace {

// A job given a room of its own reduces into it, had when first needed; false when it cannot be
// had, and the tile is then sampled unreduced, as without scratch tiles: the compositor's own
// pair may be in use on another thread.
bool reduction_room_for(const TileCombineJob& job, ReductionState& s) {
  ReductionRoom* room = job.reduction_room;
  if (!room) return true;
  constexpr size_t kWords = static_cast<size_t>(RIP::kTileSide) * RIP::kTileSide;
  if (!room->pixels) room->pixels.reset(new (std::nothrow) uint32_t[kWords]);
  if (!room->mask) room->mask.reset(new (std::nothrow) uint32_t[kWords]);
  if (!room->pixels || !room->mask) return false;
  s.room_pixels = room->pixels.get();
  s.room_mask = reinterpret_cast<uint8_t*>(room->mask.get());
  return true;
}

}  // namespace

namespace {

// The means a mode's averaged reduction takes: the copies count every pixel as opaque (the
// canvas's own pixels), the combines weight colours by their opacity.
ReducedKind means_kind(int16_t mode) {
  return mode == combine_copy || mode == combine_copy_lookup ? kReducedOpaqueMeans : kReducedWeightedMeans;
}

}  // namespace

namespace {

// The window rows of the job's share and its columns, which say which rows of a reduction it reads.
void set_sampled_rows(ReductionState& s, const TileCombineJob& job) {
  const int32_t first = std::max<int32_t>(job.window_rect.top, job.rows_from);
  const int32_t last = std::min<int32_t>(job.window_rect.bottom, job.rows_to);
  s.sampled_rows_from = first - job.window_rect.top;
  s.sampled_rows_to = last - job.window_rect.top;
  s.sampled_columns = job.window_rect.right - job.window_rect.left;
}

}  // namespace

CombinedMeans combined_means_for_job(ITile* tile, ITile* const* laid_over, int32_t count, uint64_t made_with,
                                     const TileCombineJob& job) {
  if (!tile || count < 1 || !averaged_zoomed_out_display() || !compositor_settings().kept_means) return {};
  if (job.mode > combine_lookup || job.mode == combine_checkerboard || job.zoom <= 0) return {};
  const Averaging a = averaging_for(tbx_fixed_div(0x10000, job.zoom));
  if (a.block == 0) return {};
  return prepare_combined_means(tile, laid_over, count, made_with, a.block, means_kind(job.mode), a.outputs);
}

SourceRows rows_to_combine(const CombinedMeans& means, const TileCombineJob& job) {
  if (!means.copy || !job.window_to_doc || job.zoom <= 0) return {0, RIP::kTileSide};
  const Averaging a = averaging_for(tbx_fixed_div(0x10000, job.zoom));
  if (a.block != means.copy->step || a.outputs != means.copy->outputs) return {0, RIP::kTileSide};
  ReductionState s = source_state(job);
  set_sampled_rows(s, job);
  const RowSpan rows = reduced_rows(s, a.factor, means.copy->rows);
  bool missing = false;
  for (int32_t by = rows.from; by < rows.to && !missing; ++by) missing = !combined_row_made(means, by);
  if (!missing) return {};
  // Every row the job reads, not only the missing ones: a tile that cannot be read from its means
  // after all (a writer holds one of them) is averaged from the same rows as it stands.
  const int32_t first = rows.from, last = rows.to - 1;
  // A mean of a whole block reads all its rows; one of 2 x 2 pixels at offset i of its block, the
  // block's rows i and i + 1.
  auto first_row = [&](int32_t by) { return a.block * (by / a.outputs) + (a.outputs == 1 ? 0 : by % a.outputs); };
  const int32_t bottom = a.outputs == 1 ? a.block * (last + 1) : first_row(last) + 2;
  return {static_cast<int16_t>(first_row(first)), static_cast<int16_t>(std::min<int32_t>(bottom, RIP::kTileSide))};
}

ReducedCopy* reduced_copy_for_job(ITile* tile, const TileCombineJob& job, bool in_use) {
  if (!tile || !job.window_to_doc || !job.source || job.source != tile->pixels()) return nullptr;
  if (job.stride != RIP::kTileSide) return nullptr;
  if (averaged_zoomed_out_display()) {
    if (!compositor_settings().kept_means) return nullptr;
    // The means serve whatever the view's turn; a layer mask's bytes given with the tile are
    // reduced beside them.
    if (job.mode > combine_lookup || job.mode == combine_checkerboard || job.zoom <= 0) return nullptr;
    const Averaging a = averaging_for(tbx_fixed_div(0x10000, job.zoom));
    if (a.block == 0) return nullptr;
    return prepare_averaged_copy(tile, a.block, means_kind(job.mode), in_use, a.outputs);
  }
  if (job.mode != combine_copy && !(job.mode == combine_masked && !job.mask)) return nullptr;
  const ReductionState s = source_state(job);
  const int32_t n = reduced_step(s);
  if (n == 0) return nullptr;
  const RowClip clip = clip_row_to_source(job.window_rect.left, job.window_rect.right, s.start.x, s.bounds.ymin,
                                          s.steps[0], 0, s.bounds);
  if (clip.count <= 0) return nullptr;
  return prepare_reduced_copy(tile, n, floor_mod(clip.x >> 16, n), floor_mod(s.start.y >> 16, n), in_use,
                              job.source_right, job.source_bottom);
}

void combine_tile_rows(TileCombineJob job) {
  if (job.mode >= 5 && job.mode <= 10) return;
  if (!job.buffer || !job.window_to_doc) return;
  ReductionState s = source_state(job);
  // Which window pixels are the piece's is settled by the points before any reduction.
  const SourceBounds owned_bounds = s.bounds;
  int32_t owned_x = s.start.x, owned_y = s.start.y;
  if (averaged_zoomed_out_display() && job.mode != combine_checkerboard && reduction_room_for(job, s)) {
    set_sampled_rows(s, job);
    ReducedCopy* means = job.reduced && job.reduced->kind == means_kind(job.mode) ? job.reduced : nullptr;
    const CombinedMeans* combined =
        job.combined && job.combined->copy && job.combined->copy->kind == means_kind(job.mode) ? job.combined : nullptr;
    reduce_tile_for_zoom(s, means_kind(job.mode) == kReducedOpaqueMeans, means, combined);
  }

  if (job.mode == combine_impasto_shading && !job.lighting) return;
  // The shading's slope scale and material, the same for every pixel of the tile.
  const float impasto_slope = job.lighting ? job.lighting->normal_slope() : 0.0f;
  const photvecent impasto_material = job.lighting ? job.lighting->paint_material() : photvecent{};
  int32_t unreduced[4] = {0, 0, 0, 0};
  job.window_to_doc->Get(&unreduced[0], &unreduced[1], &unreduced[2], &unreduced[3]);
  const int32_t dx = s.steps[0], dy = s.steps[1], row_dx = s.steps[2], row_dy = s.steps[3];
  const bool reduced_sampling = s.source != job.source;
  const bool owned_align = unreduced[1] == 0 && unreduced[2] == 0;
  const SourceBounds& b = s.bounds;
  const int32_t band_width = job.band.right - job.band.left;
  int32_t px = s.start.x, py = s.start.y;
  const IRIP::CombineState combine_state = IRIP::GetCombineState();
  FloatCombineProc combine =
      job.mode == combine_masked || job.mode == combine_lookup ? combine_state.proc : nullptr;
  // The coordinate hook is taken once per piece rather than asked for on every row.
  const CombineCoordsHook coordinates = combine_state.coordinates;
  auto set_coordinates = [coordinates](int32_t h, int32_t v) {
    if (coordinates) coordinates(h, v);
  };
  // Without rotation every row starts at the same source column, so the column clip of one row
  // holds for all of them and only the row has to be inside the source.
  const bool rows_align = dy == 0 && row_dx == 0;
  RowClip aligned_clip, aligned_owned;
  bool have_aligned_clip = false;
  // Where the aligned rows' pixels start in the reduced copy's rows (-1: the copy is not read).
  ReducedCopy* const reduced =
      rows_align && s.source == job.source && job.reduced && job.reduced->kind == kReducedSamples ? job.reduced : nullptr;
  int32_t reduced_first = -1;
  // The copy's rows this piece made from its own samples, made known together at its end.
  const bool streams_rows = job.mode == combine_copy || (job.mode == combine_masked && !s.mask && combine);
  int16_t streamed[RIP::kTileSide];
  int32_t streamed_count = 0;
  // The copy's rows are taken for this piece all at once, before its first streamed store: a
  // claim is a locked exchange, which waits until every streamed store before it has left the
  // processor, so claiming row by row between the rows' streams stalled on every row.
  bool claims_taken = false;
  uint8_t claimed[RIP::kTileSide];

  // Zoomed in without turning, the window rows that fall in one source row read the same
  // pixels: a row whose result depends only on them (a copy) is drawn once and copied down; a
  // row combined over the buffer is copied down to the rows below it that held the same pixels
  // before. A combine that asks for window coordinates (dissolve) draws every row itself.
  const bool copies_down = rows_align && row_dy < 0x10000 && row_dy > -0x10000;
  const bool result_from_source = job.mode == combine_copy || job.mode == combine_copy_lookup;
  const bool result_from_buffer =
      (job.mode == combine_masked || job.mode == combine_lookup) && coordinates == nullptr;
  int32_t copied_to = INT32_MIN;  // rows before it were copied from the row above them
  // What is known of rows repeating the rows above them serves only where rows are copied down;
  // a piece that copies none leaves nothing known, rather than telling of every row it draws.
  if (job.repeats && !copies_down) job.repeats->forget();
  bool asked_ahead = false;       // zoomed out: the rows up to kZoomedOutAhead ahead are asked for
  // Along a turned row, the pixels between two new cache lines.
  const int32_t slant_every = static_cast<int32_t>(std::clamp<int64_t>(
      std::min(dy ? 0x10000 / std::abs(static_cast<int64_t>(dy)) : INT32_MAX,
               dx ? 0x100000 / std::abs(static_cast<int64_t>(dx)) : INT32_MAX),
      1, 16));
  const int32_t slant_x = dx * slant_every, slant_y = dy * slant_every;

  const int32_t last_row = std::min<int32_t>(job.window_rect.bottom, job.rows_to);
  // A share of the rows steps its points straight to its first row: a redraw's pieces are cut
  // into shares of a few rows, and one near a tile's foot stepped over most of the tile's rows
  // one at a time, in every job of its band.
  const int32_t first_row = std::max<int32_t>(job.window_rect.top, job.rows_from);
  step_points(first_row - job.window_rect.top, {{&px, row_dx}, {&py, row_dy}, {&owned_x, unreduced[2]}, {&owned_y, unreduced[3]}});
  for (int32_t y = first_row; y < last_row;
       ++y, px += row_dx, py += row_dy, owned_x += unreduced[2], owned_y += unreduced[3]) {
    if (y < copied_to) continue;
    uint32_t* row = job.buffer + static_cast<ptrdiff_t>(y - job.band.top) * band_width +
                    (job.window_rect.left - job.band.left);
    if (job.mode == combine_checkerboard) {
      // Turned, the piece's window rectangle reaches past the tile's corners: the checks go only
      // where the row lies on the tile, and the surround stays beside the page.
      int32_t from = job.window_rect.left, to = job.window_rect.right;
      if (!rows_align) {
        const RowClip on_tile = clip_row_to_source(from, to, px, py, dx, dy, b);
        from = on_tile.first;
        to = on_tile.first + on_tile.count;
      }
      for (int32_t x = from; x < to; ++x)
        row[x - job.window_rect.left] = ((x >> 3) + (y >> 3)) & 1 ? 0x00FFFFFF : 0x00CCCCCC;
      if (copies_down && job.repeats) job.repeats->drawn(y, from, to, 0);
      continue;
    }
    if (!s.source && job.mode != combine_canvas_depth) continue;
    // Reduced, a coordinate that does not move along the row is held inside the bounds for all
    // of it, so that only the pixels at the row's ends are ever moved one by one.
    const int32_t row_x = reduced_sampling && dx == 0 && b.xmax > b.xmin ? std::clamp(px, b.xmin, b.xmax - 1) : px;
    const int32_t row_y = reduced_sampling && dy == 0 && b.ymax > b.ymin ? std::clamp(py, b.ymin, b.ymax - 1) : py;
    RowClip sampled_clip, owned;
    if (!rows_align) {
      sampled_clip = clip_row_to_source(job.window_rect.left, job.window_rect.right, row_x, row_y, dx, dy, b);
      owned = reduced_sampling ? clip_row_to_source(job.window_rect.left, job.window_rect.right, owned_x, owned_y,
                                                    unreduced[0], unreduced[1], owned_bounds)
                               : sampled_clip;
    } else if (reduced_sampling ? owned_align && (owned_y < owned_bounds.ymin || owned_y >= owned_bounds.ymax)
                                : py < b.ymin || py >= b.ymax) {
      continue;
    } else {
      if (!have_aligned_clip) {
        aligned_clip = clip_row_to_source(job.window_rect.left, job.window_rect.right, row_x, row_y, dx, dy, b);
        aligned_owned = aligned_clip;
        if (reduced_sampling && owned_align)
          aligned_owned = clip_row_to_source(job.window_rect.left, job.window_rect.right, owned_x, owned_y,
                                             unreduced[0], unreduced[1], owned_bounds);
        have_aligned_clip = true;
        if (reduced && aligned_clip.count > 0) reduced_first = reduced_index(*reduced, aligned_clip, dx);
      }
      sampled_clip = aligned_clip;
      sampled_clip.y = row_y;
      // A turn too slight to move the reduced steps still moves the unreduced points along the row.
      owned = !reduced_sampling || owned_align
                  ? aligned_owned
                  : clip_row_to_source(job.window_rect.left, job.window_rect.right, owned_x, owned_y, unreduced[0],
                                       unreduced[1], owned_bounds);
    }
    if (!s.source) continue;
    OwnedRuns runs(owned, sampled_clip, job.window_rect.left, row_x, row_y, dx, dy, b);
    RowClip clip;
    bool extra = false;
    while (runs.next(clip, extra)) {
      uint32_t* dst = row + (clip.first - job.window_rect.left);
      const int32_t k = clip.count;
      int32_t sx = clip.x, sy = clip.y;
      // The row's values in the reduced copy, in order: the same values the row samples.
      const int32_t reduced_row = reduced_first >= 0 ? reduced_row_of(*reduced, sy) : -1;
      const uint32_t* reduced_values = nullptr;
      // A row that samples the copy's whole row makes it from what it samples anyway, rather than
      // sampling the tile a second time into the copy.
      bool stream_row = false;
      if (reduced_row >= 0) {
        if (reduced_copy_row_made(*reduced, reduced_row)) {
          reduced_values = reduced->values() + static_cast<ptrdiff_t>(reduced_row) * reduced->pitch + reduced_first;
        } else if (reduced_first == 0 && k == reduced->width && streams_rows) {
          if (!claims_taken) {
            // Every later row of this piece samples the copy's whole row as this one does.
            claims_taken = true;
            alignas(8) uint8_t wanted[RIP::kTileSide] = {};
            for (int32_t p = py, below = y; below < last_row && p < s.bounds.ymax; ++below, p += row_dy) {
              const int32_t r = p >= s.bounds.ymin ? reduced_row_of(*reduced, p) : -1;
              if (r >= 0) wanted[r] = 1;
            }
            claim_reduced_copy_rows(reduced, wanted, claimed);
          }
          stream_row = claimed[reduced_row] != 0;
        } else {
          reduced_values = reduced_copy_row(reduced, job.source, reduced_row);
          if (reduced_values) reduced_values += reduced_first;
        }
      }
      // The copy's row a streamed row's samples go into as they are taken.
      uint32_t* const copy_row =
          stream_row ? reduced->values() + static_cast<ptrdiff_t>(reduced_row) * reduced->pitch : nullptr;
      if (stream_row) streamed[streamed_count++] = static_cast<int16_t>(reduced_row);
      // The next source row this piece reads is asked for now: zoomed out the rows read are far
      // apart, and at 100 % and zoomed in a tile row is shorter than a page, so the processor's own
      // fetching starts over on nearly every row and waits for memory at its start.
      // Zoomed in, that is done on the first window row of a source row (those below it may be
      // copied down and never reach here). Zoomed out, a row is sampled quicker than memory
      // answers, so the reduced copy's rows are asked for kZoomedOutAhead rows ahead, those up to
      // it all at once on the piece's first row. A row read from the tile itself is a short run of
      // cache lines with the lines of the rows stepped over after it (two rows' worth at 33 %):
      // asked for whole three rows ahead, those lines filled the reads the processor keeps going
      // at once, and the rows waited on memory one after another. Its first line is asked for
      // kZoomedOutLeadAhead rows ahead instead, which sets the processor's own fetching going
      // along the row, and the rest one row ahead: the first redraw at 33 % after every tile was
      // taken for writing measured some 5 % quicker on one thread.
      if (rows_align && row_dy > 0 && y + 1 < last_row && !extra) {
        // What is asked for of a row read from the tile: none of it, its first line, all but
        // that, or all of it.
        enum class Lines { none, lead, rest, all };
        // copy_too: the row is asked for if the reduced copy holds it.
        auto ask_for = [&](int32_t next, bool copy_too, Lines lines) {
          // A row the reduced copy already holds is read from there.
          const int32_t next_reduced = reduced_first >= 0 && next < s.bounds.ymax ? reduced_row_of(*reduced, next) : -1;
          if (next_reduced >= 0 && reduced_copy_row_made(*reduced, next_reduced)) {
            if (copy_too)
              prefetch_span(reduced->values() + static_cast<ptrdiff_t>(next_reduced) * reduced->pitch + reduced_first, k);
            return;
          }
          if (lines == Lines::none || next >= s.bounds.ymax || (row_dy < 0x10000 && ((py - row_dy) >> 16) == (py >> 16)))
            return;
          constexpr int64_t kLine = 16;  // pixels a cache line
          const uint32_t* from = s.source + static_cast<ptrdiff_t>(next >> 16) * s.stride + (sx >> 16);
          const int64_t count = ((k - 1) * static_cast<int64_t>(dx) >> 16) + 1;
          if (lines == Lines::lead)
            __builtin_prefetch(from);
          else if (lines == Lines::rest)
            prefetch_span(from + kLine, count - kLine);
          else
            prefetch_span(from, count);
        };
        if (row_dy > 0x10000 && reduced_values) {
          // A row read from the reduced copy: the next ones most likely are too, and asking for
          // them as the tile's rows, two looks more a row, made every redraw that reads the copies
          // some 10 % slower.
          const int32_t rows_left = last_row - 1 - y;
          for (int32_t a = asked_ahead ? kZoomedOutAhead : 1; a <= kZoomedOutAhead && a <= rows_left; ++a)
            ask_for(py + a * row_dy, true, Lines::all);
          asked_ahead = true;
        } else if (row_dy > 0x10000) {
          const int32_t rows_left = last_row - 1 - y;
          if (!asked_ahead) {
            for (int32_t a = 1; a <= std::max(kZoomedOutAhead, kZoomedOutLeadAhead) && a <= rows_left; ++a)
              ask_for(py + a * row_dy, a <= kZoomedOutAhead, a == 1 ? Lines::all : a <= kZoomedOutLeadAhead ? Lines::lead : Lines::none);
          } else {
            if (kZoomedOutAhead <= rows_left) ask_for(py + kZoomedOutAhead * row_dy, true, Lines::none);
            if (kZoomedOutLeadAhead <= rows_left) ask_for(py + kZoomedOutLeadAhead * row_dy, false, Lines::lead);
            ask_for(py + row_dy, false, Lines::rest);
          }
          asked_ahead = true;
        } else {
          ask_for(((py >> 16) + 1) << 16, true, Lines::all);
        }
      }
      // Turned, a row's pixels lie on a slant through the tile, where neither the processor's own
      // fetching nor its reordering keeps ahead of the reads: the lines a row further on will
      // read are asked for, one point for each line it enters (a new source row, or sixteen
      // pixels on).
      if (!rows_align && y + kSlantAhead < last_row && !extra) {
        const RowClip ahead = clip_row_to_source(job.window_rect.left, job.window_rect.right, px + kSlantAhead * row_dx,
                                                 py + kSlantAhead * row_dy, dx, dy, s.bounds);
        int32_t ax = ahead.x, ay = ahead.y;
        for (int32_t i = 0; i < ahead.count; i += slant_every, ax += slant_x, ay += slant_y)
          __builtin_prefetch(s.source + static_cast<ptrdiff_t>(ay >> 16) * s.stride + (ax >> 16));
      }
      auto at = [&](int32_t i) -> ptrdiff_t {
        return static_cast<ptrdiff_t>((sy + i * dy) >> 16) * s.stride + ((sx + i * dx) >> 16);
      };
      // At 100 % without rotation a row of the tile is read as it lies.
      const bool straight = dx == 0x10000 && dy == 0;
      int32_t copies = 0;
      if (copies_down && (result_from_source || result_from_buffer)) {
        for (int32_t below = y + 1, p = py + row_dy; below < last_row && (p >> 16) == (py >> 16);
             ++below, p += row_dy) {
          if (result_from_buffer && !(job.repeats && job.repeats->repeats(below, clip.first, clip.first + k)) &&
              !std::equal(dst, dst + k, dst + static_cast<ptrdiff_t>(below - y) * band_width))
            break;
          ++copies;
        }
      }
      switch (job.mode) {
        case combine_copy:
          if (reduced_values) {
            std::copy_n(reduced_values, k, dst);
            break;
          }
          if (straight) {
            std::copy_n(s.source + at(0), k, dst);
            break;
          }
          sample_row(s.source, s.stride, sx, sy, dx, dy, k, dst, reduced, copy_row);
          break;
        case combine_copy_lookup:
          if (job.lookup_by_own_mask) {
            const uint32_t flip = job.lookup_outside ? 255u : 0u;
            for (int32_t i = 0; i < k; ++i) {
              const uint32_t v = s.source[at(i)];
              dst[i] = blend_rgb(lookup_rgb(v), v, ((v >> 24) ^ flip) * 257u) | (v & 0xFF000000u);
            }
            break;
          }
          for (int32_t i = 0; i < k; ++i) dst[i] = lookup_rgb(s.source[at(i)]);
          break;
        case combine_masked:
        case combine_lookup: {
          if (job.mode == combine_masked && !s.mask) {
            set_coordinates(job.window_rect.left, y);
            if (!combine) break;
            if (reduced_values) {
              combine(dst, reduced_values, static_cast<int16_t>(k));
            } else if (straight) {
              combine(dst, s.source + at(0), static_cast<int16_t>(k));
            } else {
              sample_row(s.source, s.stride, sx, sy, dx, dy, k, job.scratch, reduced, copy_row);
              combine(dst, job.scratch, static_cast<int16_t>(k));
            }
            break;
          }
          // The picture point each window pixel samples, in the view's own steps whatever the
          // reduction, for a lookup held to an area.
          const int64_t from_x = job.start.x + static_cast<int64_t>(clip.first - job.window_rect.left) * unreduced[0] +
                                 static_cast<int64_t>(y - job.window_rect.top) * unreduced[2];
          const int64_t from_y = job.start.y + static_cast<int64_t>(clip.first - job.window_rect.left) * unreduced[1] +
                                 static_cast<int64_t>(y - job.window_rect.top) * unreduced[3];
          const uint32_t selection_flip = job.lookup_outside ? 255u : 0u;
          auto toned = [&](int32_t i, uint32_t v) {
            if (!job.lookup_limited) return lookup_rgb(v);
            const int64_t h = (from_x + i * static_cast<int64_t>(unreduced[0])) >> 16;
            const int64_t p = (from_y + i * static_cast<int64_t>(unreduced[1])) >> 16;
            if (h < job.lookup_area.left || h >= job.lookup_area.right || p < job.lookup_area.top ||
                p >= job.lookup_area.bottom)
              return v;
            if (!job.lookup_selection) return lookup_rgb(v);
            const uint32_t unselected =
                job.lookup_selection->GetPixel(static_cast<int16_t>(p + job.selection_offset_v),
                                               static_cast<int16_t>(h + job.selection_offset_h)) >> 24;
            return blend_rgb(lookup_rgb(v), v, (unselected ^ selection_flip) * 257u) | (v & 0xFF000000u);
          };
          for (int32_t i = 0; i < k; ++i) {
            uint32_t v = s.source[at(i)];
            if (job.mode == combine_lookup) v = toned(i, v);
            // The layer mask hides what it hides whether or not the colours are shown changed.
            if (s.mask && (v >> 24) != 255) {
              const uint32_t m = s.mask[static_cast<ptrdiff_t>((sy + i * dy) >> 16) * s.mask_stride +
                                        ((sx + i * dx) >> 16)];
              const uint32_t t = v >> 24;
              const uint32_t nt = 255 - (((m * (255 - t)) & 0xFFFF) >> 8);
              v = (v & 0x00FFFFFF) | nt << 24;
            }
            job.scratch[i] = v;
          }
          set_coordinates(job.window_rect.left, y);
          if (combine) combine(dst, job.scratch, static_cast<int16_t>(k));
          break;
        }
        case combine_canvas_depth:
          for (int32_t i = 0; i < k; ++i) job.scratch[i] = s.source[at(i)];
          depth_composite_add(dst, job.scratch, nullptr, 0, k);
          break;
        case combine_layer_depth: {
          uint32_t* colours = job.depth_colour ? job.scratch + k : nullptr;
          for (int32_t i = 0; i < k; ++i) {
            job.scratch[i] = s.source[at(i)];
            if (colours) colours[i] = job.depth_colour[at(i)];
          }
          call_depth_combine_proc(dst, job.scratch, colours, kDepthCombineScale, k);
          break;
        }
        case combine_impasto_shading: {
          int32_t last_dx = kNoDifference, last_dy = kNoDifference;
          uint32_t last_in = 0, last_out = 0;
          for (int32_t i = 0; i < k; ++i) {
            const ptrdiff_t p = at(i);
            const int32_t z = static_cast<int32_t>(s.source[p] & 0xFFFFFF);
            const int32_t l = static_cast<int32_t>(s.source[p - 1] & 0xFFFFFF);
            const int32_t u = static_cast<int32_t>(s.source[p - s.stride] & 0xFFFFFF);
            const int32_t ddx = l - z, ddy = z - u;
            const uint32_t c = dst[i];
            if (ddx == last_dx && ddy == last_dy && c == last_in) {
              dst[i] = last_out;
              continue;
            }
            last_dx = ddx, last_dy = ddy, last_in = c;
            int16_t n[2];
            CEmap::normal_from_slope(impasto_slope, ddx, ddy, n);
            last_out = job.lighting->shade_colour(n, impasto_material, c);
            dst[i] = last_out;
          }
          break;
        }
        default:
          break;
      }
      for (int32_t r = 1; r <= copies; ++r) std::copy_n(dst, k, dst + static_cast<ptrdiff_t>(r) * band_width);
      if (copies > 0) copied_to = y + copies + 1;
      if (copies_down && job.repeats) job.repeats->drawn(y, clip.first, clip.first + k, copies);
    }
  }
  if (streamed_count > 0) publish_reduced_copy_rows(reduced, streamed, streamed_count);
}

void combine_mask_rows(const MaskCombineJob& job) {
  if (job.mode < combine_mask_grey || job.mode > combine_mask_colour_overlay) return;
  if (!job.buffer || !job.mask || !job.window_to_doc) return;
  int32_t steps[4];
  job.window_to_doc->Get(&steps[0], &steps[1], &steps[2], &steps[3]);
  SourceBounds b;
  b.xmin = job.piece.left >= 3 ? (job.piece.left - 2) << 16 : 0;
  b.ymin = job.piece.top >= 3 ? (job.piece.top - 2) << 16 : 0;
  b.xmax = static_cast<int32_t>(job.piece.right) << 16;
  b.ymax = static_cast<int32_t>(job.piece.bottom) << 16;
  const int32_t band_width = job.band.right - job.band.left;
  int32_t px = job.start.x - (static_cast<int32_t>(job.tile_left) << 16);
  int32_t py = job.start.y - (static_cast<int32_t>(job.tile_top) << 16);
  FloatCombineProc combine = IRIP::GetFloatCombineProc();
  const int32_t last_row = std::min<int32_t>(job.window_rect.bottom, job.rows_to);
  const int32_t first_row = std::max<int32_t>(job.window_rect.top, job.rows_from);
  step_points(first_row - job.window_rect.top, {{&px, steps[2]}, {&py, steps[3]}});
  for (int32_t y = first_row; y < last_row; ++y, px += steps[2], py += steps[3]) {
    const RowClip clip =
        clip_row_to_source(job.window_rect.left, job.window_rect.right, px, py, steps[0], steps[1], b);
    if (clip.count <= 0) continue;
    uint32_t* dst = job.buffer + static_cast<ptrdiff_t>(y - job.band.top) * band_width +
                    (clip.first - job.band.left);
    const int32_t k = clip.count;
    auto mask_at = [&](int32_t i) -> uint32_t {
      return job.mask[static_cast<ptrdiff_t>((clip.y + i * steps[1]) >> 16) * job.stride +
                      ((clip.x + i * steps[0]) >> 16)];
    };
    switch (job.mode) {
      case combine_mask_grey:
        for (int32_t i = 0; i < k; ++i) dst[i] = mask_at(i) * 0x010101u;
        break;
      case combine_mask_grey_lookup:
        for (int32_t i = 0; i < k; ++i) dst[i] = tonal_tables.master[mask_at(i)] * 0x010101u;
        break;
      case combine_mask_grey_combine:
      case combine_mask_grey_lookup_combine:
        for (int32_t i = 0; i < k; ++i)
          job.scratch[i] = job.mode == combine_mask_grey_combine ? mask_at(i) * 0x01010101u
                                                                 : tonal_tables.master[mask_at(i)] * 0x010101u;
        IRIP::SetCombineCoordinates(job.window_rect.left, y);
        if (combine) combine(dst, job.scratch, static_cast<int16_t>(k));
        break;
      case combine_mask_colour_overlay:
        for (int32_t i = 0; i < k; ++i) {
          const uint32_t m = mask_at(i);
          if (m == 255) continue;
          const uint32_t f = ((255 - m) * static_cast<uint32_t>(job.opacity) + 0x8000) >> 8;
          dst[i] = blend_rgb(dst[i], job.colour, f);
        }
        break;
      default:
        break;
    }
  }
}
