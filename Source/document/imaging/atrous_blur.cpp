/*
 * Smooths, high-passes and 3 x 3 filters float planes in place, moving one row or column at a time
 * through small buffers. A smoothing pass filters columns from source into scratch and then rows
 * from scratch back into source, so the result ends in source and scratch is overwritten. The run
 * methods and the 3 x 3 filters call setup() themselves, while a single pass does nothing until
 * setup() has provided planes and buffers. Passes double their spacing, and a last one is blended
 * in by a fraction to reach radii between powers of two. Progress goes through one shared relay.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/imaging/AtrousBlur.h"
#include "PicDB/picture_database.h"
#include "app/dialogs/alerts.h"
#include "color/numeric_rounding.h"
#include "tbx_memory.h"

// One object serves the whole process, so two runs cannot report progress side by side; each run
// sets scale, offset and callback before its first pass.
AtrousProgressRelay atrous_relay;

namespace {

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// The plane calls move 32-bit words, so the float bits pass through unconverted.
uint32_t* as_words(float* values) { return reinterpret_cast<uint32_t*>(values); }

}  // namespace

// With scale 0.25 and offset 0.5, a pass that is half done reports 0.625. A null callback makes
// this a no-op, so passes can be handed the relay in every case.
void atrous_progress_relay(float fraction) {
  if (atrous_relay.relay_callback)
    atrous_relay.relay_callback(atrous_relay.relay_scale * fraction + atrous_relay.relay_offset);
}

void atrous_filter_line(const float* a, float* b, int32_t m, int32_t s) {
  for (int32_t k = 0; k < m; ++k) {
    double sum;
    // Near the start the left tap falls outside and a[0] stands in for it. Reading a[k + s] here
    // stays inside the line only because 2s <= m.
    if (k < s) {
      sum = 2.0 * a[k] + a[0] + a[k + s];
    } else if (k < m - s) {
      sum = 2.0 * a[k] + a[k + s] + a[k - s];
    } else {
      sum = 2.0 * a[k] + a[m - 1] + a[k - s];
    }
    b[k] = static_cast<float>(sum * 0.25);
  }
}

AtrousBlur::~AtrousBlur() {
  free_rows();
  scratch.release();
  source.release();
}

void AtrousBlur::free_rows() {
  if (row_a) tbx_free_block(row_a);
  if (row_b) tbx_free_block(row_b);
  row_a = row_b = nullptr;
}

// A null r keeps the rectangle of the previous setup. On failure both row buffers are null, which
// the passes test before working.
bool AtrousBlur::setup(picture_database source_db, picture_database scratch_db, const ShortRect* r) {
  free_rows();
  source = source_db;
  scratch = scratch_db;
  if (r) rect = *r;
  // Columns and rows go through the same buffers, so they are sized for the longer side; the
  // minimum of 1 keeps the request above zero bytes for an empty rectangle.
  const int32_t n = std::max<int32_t>(1, std::max(width_of(rect), height_of(rect)));
  row_a = reinterpret_cast<float*>(tbx_alloc_block(4 * n));
  if (!row_a) return false;
  row_b = reinterpret_cast<float*>(tbx_alloc_block(4 * n));
  if (!row_b) {
    free_rows();
    return false;
  }
  return true;
}

// Leaves source untouched, which fractional_pass() relies on. p is a reference so that the row
// half of the pass continues the count where the columns stopped.
void AtrousBlur::filter_columns(AtrousProgress progress, float& p, float step, int32_t spacing) {
  IPictureDatabase* src = source.database();
  IPictureDatabase* tmp = scratch.database();
  const int16_t w = width_of(rect), h = height_of(rect);
  for (int16_t i = 0; i < w; ++i) {
    const int16_t col = static_cast<int16_t>(rect.left + i);
    src->pb_get_column(rect.top, col, h, as_words(row_a));
    atrous_filter_line(row_a, row_b, h, spacing);
    tmp->pb_put_column(rect.top, col, h, as_words(row_b));
    if (progress) progress(p);
    p += step;
  }
}

void AtrousBlur::atrous_pass(int32_t spacing, AtrousProgress progress) {
  IPictureDatabase* src = source.database();
  IPictureDatabase* tmp = scratch.database();
  if (!src || !tmp || !row_a || !row_b) return;
  const int16_t w = width_of(rect), h = height_of(rect);
  // One step per column and per row: a 30 x 10 rectangle advances by 1/40 each time.
  const float step = 1.0f / static_cast<float>(w + h);
  float p = 0.0f;
  filter_columns(progress, p, step, spacing);
  for (int16_t j = 0; j < h; ++j) {
    const int16_t row = static_cast<int16_t>(rect.top + j);
    tmp->pb_get(row, rect.left, w, as_words(row_a));
    atrous_filter_line(row_a, row_b, w, spacing);
    src->pb_put(row, rect.left, w, as_words(row_b));
    if (progress) progress(p);
    p += step;
  }
}

// Does a full pass but moves each source value only the share f of the way to its filtered value:
// 0.2 with a filtered 0.6 and f = 0.5 becomes 0.4.
void AtrousBlur::fractional_pass(int32_t spacing, float f, AtrousProgress progress) {
  IPictureDatabase* src = source.database();
  IPictureDatabase* tmp = scratch.database();
  if (!src || !tmp || !row_a || !row_b) return;
  const int16_t w = width_of(rect), h = height_of(rect);
  const float step = 1.0f / static_cast<float>(w + h);
  float p = 0.0f;
  filter_columns(progress, p, step, spacing);
  for (int16_t j = 0; j < h; ++j) {
    const int16_t row = static_cast<int16_t>(rect.top + j);
    tmp->pb_get(row, rect.left, w, as_words(row_a));
    atrous_filter_line(row_a, row_b, w, spacing);
    // row_a held the column-filtered row until now; it is reloaded with the source row, still
    // unfiltered because only scratch has been written for it.
    src->pb_get(row, rect.left, w, as_words(row_a));
    for (int16_t k = 0; k < w; ++k)
      row_a[k] = static_cast<float>(static_cast<double>(row_a[k]) +
                                    static_cast<double>(f) * (static_cast<double>(row_b[k]) - row_a[k]));
    src->pb_put(row, rect.left, w, as_words(row_a));
    if (progress) progress(p);
    p += step;
  }
}

// The passes come from log2 of the radius: radius 6 has log2 of about 2.585, giving 2 full passes
// (spacings 1 and 2) and a fraction of 0.585 for the pass at spacing 4. Radius 0 returns false and
// the callers leave the plane unchanged.
bool AtrousBlur::pass_plan(float radius, int16_t& passes, float& fraction) const {
  if (radius == 0.0f) return false;
  const float half = static_cast<float>(std::min(width_of(rect) / 2, height_of(rect) / 2));
  const float ln2 = std::log(2.0f);
  const int16_t h = floor_to_short(static_cast<float>(std::log(half) / ln2));
  const float l = static_cast<float>(std::log(radius) / ln2);
  const int16_t t = floor_to_short(l);
  // The cap keeps even the last spacing within half the shorter side, as atrous_filter_line()
  // requires. For 100 x 60 the half is 30, so at most 4 full passes run and the last spacing is
  // 16.
  passes = std::min(h, t);
  fraction = l - static_cast<float>(passes);
  return true;
}

void AtrousBlur::run(picture_database source_db, picture_database scratch_db, const ShortRect* r,
                     float radius, AtrousProgress callback) {
  if (!setup(std::move(source_db), std::move(scratch_db), r)) return;
  int16_t n;
  float f;
  if (!pass_plan(radius, n, f)) return;
  atrous_relay.relay_offset = 0.0f;
  // Each full pass and the fractional one get an equal share: for n = 2 the offsets are 0, 1/3 and
  // 2/3.
  atrous_relay.relay_scale = 1.0f / static_cast<float>(n + 1);
  atrous_relay.relay_callback = callback;
  for (int16_t i = 0; i < n; ++i) {
    atrous_pass(1 << i, atrous_progress_relay);
    atrous_relay.relay_offset += atrous_relay.relay_scale;
  }
  fractional_pass(1 << std::max<int16_t>(n, 0), f, atrous_progress_relay);
}

// Three planes are needed: the passes overwrite both source and scratch, so the original values
// must wait in saved until the final combination.
void AtrousBlur::run_high_pass(picture_database source_db, picture_database scratch_db,
                               picture_database saved, const ShortRect* r, float radius,
                               float amount, AtrousProgress callback) {
  if (!setup(std::move(source_db), std::move(scratch_db), r)) return;
  int16_t n;
  float f;
  if (!pass_plan(radius, n, f)) return;
  IPictureDatabase* src = source.database();
  IPictureDatabase* keep = saved.database();
  if (!src || !keep) return;
  const int16_t w = width_of(rect), h = height_of(rect);
  atrous_relay.relay_offset = 0.0f;
  // Copying, the fractional pass and combining add three shares to the n full passes, so n = 2
  // gives fifths.
  atrous_relay.relay_scale = 1.0f / static_cast<float>(n + 3);
  atrous_relay.relay_callback = callback;
  for (int16_t j = 0; j < h; ++j) {
    const int16_t row = static_cast<int16_t>(rect.top + j);
    src->pb_get(row, rect.left, w, as_words(row_a));
    keep->pb_put(row, rect.left, w, as_words(row_a));
    if (callback) callback(static_cast<float>(j) / h * atrous_relay.relay_scale);
  }
  atrous_relay.relay_offset = atrous_relay.relay_scale;
  for (int16_t i = 0; i < n; ++i) {
    atrous_pass(1 << i, atrous_progress_relay);
    atrous_relay.relay_offset += atrous_relay.relay_scale;
  }
  // A radius below 1 gives a negative n, which cannot be a shift count. Radius 0.75 gives n = -1
  // and f of about 0.585, so only part of the spacing 1 pass is applied.
  fractional_pass(1 << std::max<int16_t>(n, 0), f, atrous_progress_relay);
  atrous_relay.relay_offset += atrous_relay.relay_scale;
  for (int16_t j = 0; j < h; ++j) {
    const int16_t row = static_cast<int16_t>(rect.top + j);
    src->pb_get(row, rect.left, w, as_words(row_a));
    keep->pb_get(row, rect.left, w, as_words(row_b));
    // A kept 0.8 over a blurred 0.6 with amount 1 gives 0.7. The result is not clamped and may
    // leave [0, 1].
    for (int16_t x = 0; x < w; ++x)
      row_a[x] = static_cast<float>(static_cast<double>(row_b[x]) +
                                    static_cast<double>(amount) * (0.5 - static_cast<double>(row_a[x])));
    src->pb_put(row, rect.left, w, as_words(row_a));
    if (callback)
      callback(static_cast<float>(j) / h * atrous_relay.relay_scale + atrous_relay.relay_offset);
  }
}

namespace {
constexpr float kLaplacianLift = 0.62f;
}  // namespace

// Writes back into the plane it reads. That works because three buffers hold the unfiltered
// previous, current and next rows, and op sees only those; row_b collects the output.
template <typename Op>
void AtrousBlur::three_by_three(picture_database source_db, const ShortRect* r,
                                AtrousProgress callback, Op op) {
  setup(std::move(source_db), picture_database(), r);
  IPictureDatabase* src = source.database();
  if (!src || !row_a || !row_b) return;
  atrous_relay.relay_callback = callback;
  const int16_t w = width_of(rect), h = height_of(rect);
  if (w <= 0 || h <= 0) return;
  const float step = 1.0f / static_cast<float>(w + h);
  float p = 0.0f;
  float* second = reinterpret_cast<float*>(tbx_alloc_block(4 * w));
  if (!second) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  float* third = reinterpret_cast<float*>(tbx_alloc_block(4 * w));
  if (!third) {
    error_alert(kOutOfMemoryAlert);
    tbx_free_block(second);
    return;
  }
  float* prev = row_a;
  float* cur = second;
  float* next = third;
  // All three buffers start as the top row, so the row above the first is a copy of it.
  for (float* buffer : {prev, cur, next}) src->pb_get(rect.top, rect.left, w, as_words(buffer));
  for (int16_t j = 0; j < h; ++j) {
    if (j > 0) {
      // The oldest row's buffer takes the next row; the window moves down by one.
      float* oldest = prev;
      prev = cur;
      cur = next;
      next = oldest;
    }
    // Past the bottom the last row is read again; it has not been overwritten yet, since row j is
    // put only after this read.
    const int16_t next_row = static_cast<int16_t>(rect.top + std::min<int32_t>(j + 1, h - 1));
    if (j > 0 || h > 1) src->pb_get(next_row, rect.left, w, as_words(next));
    for (int16_t x = 0; x < w; ++x) {
      // At the left and right ends the centre column replaces the missing neighbour.
      const int16_t l = static_cast<int16_t>(x > 0 ? x - 1 : x);
      const int16_t rr = static_cast<int16_t>(x + 1 < w ? x + 1 : x);
      row_b[x] = op(cur[x], cur[l], cur[rr], prev[x], prev[l], prev[rr], next[x], next[l], next[rr]);
    }
    src->pb_put(static_cast<int16_t>(rect.top + j), rect.left, w, as_words(row_b));
    atrous_progress_relay(p);
    p += step;
  }
  tbx_free_block(second);
  tbx_free_block(third);
}

void AtrousBlur::laplacian_pass(picture_database source_db, const ShortRect* r, float gain,
                                AtrousProgress callback) {
  if (!source_db.database() || !r || gain == 0.0f) return;
  three_by_three(std::move(source_db), r, callback,
                 [gain](float c, float l, float rr, float p, float pl, float pr, float n, float nl,
                        float nr) {
                   double v = static_cast<double>(gain) *
                              (8.0 * c - l - pl - nl - p - n - rr - pr - nr);
                   // With gain 1, a flat area gives 0 and ends at 1.0, -0.3 ends at 0.7, and 0.8
                   // is above the lift and stays 0.8.
                   if (v <= static_cast<double>(kLaplacianLift)) v += 1.0;
                   return static_cast<float>(std::clamp(v, 0.0, 1.0));
                 });
}

void AtrousBlur::saturate_surrounded(picture_database source_db, const ShortRect* r, float t1,
                                     float t2, AtrousProgress callback) {
  three_by_three(std::move(source_db), r, callback,
                 [t1, t2](float c, float l, float rr, float p, float pl, float pr, float n, float nl,
                          float nr) {
                   const bool surrounded = l > t2 && rr > t2 && p > t2 && pl > t2 && pr > t2 &&
                                           n > t2 && nl > t2 && nr > t2;
                   // The tests are strict, so a value equal to its threshold fails; values that
                   // fail are passed on unchanged.
                   return c > t1 && surrounded ? 1.0f : c;
                 });
}

void emphasize_edges(picture_database work, picture_database scratch, picture_database copy, const ShortRect* r,
                     float edge_size, float amount, AtrousProgress callback) {
  AtrousBlur blur;
  blur.run_high_pass(std::move(work), std::move(scratch), std::move(copy), r, edge_size, amount, callback);
}
