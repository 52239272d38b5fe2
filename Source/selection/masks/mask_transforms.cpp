/*
 * Rebuilds a mask's values in a new database when they are flipped, rotated or scaled. Flips copy
 * rows to mirrored places, rotation runs three passes of shear_mask_row following a
 * three_shear_plan, and scaling hands row cursors to the resampler. The old database stays in
 * place as the source until the new one is filled, and rectangles are changed only after the swap,
 * so a failure reported before it leaves the mask as it was. Rows are read and written in database
 * coordinates, from row 0 and column 0.
 */
#include "selection/masks/mask_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "effects/resample_database_rows.h"
#include "effects/resample_rows.h"
#include "rip.h"
#include "selection/masks/MaskRowCursor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A database for rows of values like the mask's own (same constant), or null.
IPictureDatabase* new_mask_database(const MaskChannel& m, int32_t values, int32_t rows) {
  // Sizes and positions are passed on as int16_t, so a larger size is refused here rather than
  // wrapped by the casts.
  if (values <= 0 || rows <= 0 || values > 32767 || rows > 32767) return nullptr;
  IPictureDatabase* old = m.mask_plane.database();
  // The width is given in units of four values, rounded up: 10 values need 3.
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>((values + 3) / 4), static_cast<int16_t>(rows), old);
  if (db && !db->IsValid()) {
    delete db;
    return nullptr;
  }
  return db;
}

// The created flag is saved before adopt and put back after it, so it survives the change of
// database. Without keep_owner the plane ends up with no owner.
bool replace_database(MaskChannel* m, IPictureDatabase* fresh, bool keep_owner) {
  picture* owner = keep_owner ? m->mask_plane.owner : nullptr;
  const uint8_t created = m->mask_plane.created;
  if (!m->mask_plane.adopt(fresh, owner)) return false;
  m->mask_plane.created = created;
  return true;
}

// Without a database this returns false and leaves out untouched.
bool read_row(const MaskChannel& m, int32_t row, int32_t count, uint8_t* out) {
  IPictureDatabase* db = m.mask_plane.database();
  if (!db) return false;
  db->pb_get_mask_packed(static_cast<int16_t>(row), 0, static_cast<int16_t>(count), out, false);
  return true;
}

void write_row(IPictureDatabase* db, int32_t row, int32_t column, int32_t count, const uint8_t* in) {
  db->pb_put_mask_packed(static_cast<int16_t>(row), static_cast<int16_t>(column), static_cast<int16_t>(count), in);
}

bool flip_canvas_mask(MaskChannel* m, bool vertical) {
  const canvas* c = current_canvas;
  if (!m || !c) return false;
  const int32_t h = c->height, w = c->width;
  IPictureDatabase* fresh = new_mask_database(*m, w, h);
  if (!fresh) return false;
  Bytes row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    // Nothing has adopted the new database yet, so it has to be released here.
    fresh->dispose_database();
    return false;
  }
  // Row i goes to row h - 1 - i in a vertical flip; in a horizontal one it stays and its values
  // are reversed.
  for (int32_t i = 0; i < h; ++i) {
    read_row(*m, i, w, row.data());
    if (vertical) {
      write_row(fresh, h - 1 - i, 0, w, row.data());
    } else {
      std::reverse(row.begin(), row.end());
      write_row(fresh, i, 0, w, row.data());
    }
  }
  return replace_database(m, fresh, true);
}

}  // namespace

bool flip_mask_vertical(MaskChannel* m) { return flip_canvas_mask(m, true); }

bool flip_mask_horizontal(MaskChannel* m) { return flip_canvas_mask(m, false); }

bool flip_layer_mask_vertical(MaskChannel* m, int16_t axis_row) {
  if (!m) return false;
  const int32_t h = m->bounds.bottom - m->bounds.top, w = m->bounds.right - m->bounds.left;
  // e is the distance from the mask's top to the axis and f the distance from the axis to its
  // bottom. Either may be negative when the axis lies outside the mask; the larger one still gives
  // the right size.
  const int32_t e = axis_row - (m->bounds.top + m->origin_v), f = h - e;
  const int32_t n = 2 * std::max(e, f);
  IPictureDatabase* fresh = new_mask_database(*m, w, n);
  if (!fresh) return false;
  Bytes row(static_cast<size_t>(std::max(w, 1)));
  for (int32_t s = 0; s < h; ++s) {
    read_row(*m, s, w, row.data());
    // With 10 rows from canvas row 0 and the axis at 6, e = 6, f = 4 and n = 12, so row s goes to
    // 11 - s. With the axis at 3, n = 14 and row s goes to 9 - s.
    write_row(fresh, e > f ? 2 * e - 1 - s : h - 1 - s, 0, w, row.data());
  }
  if (!replace_database(m, fresh, true)) return false;
  // When the far side is below the axis the mask grows upwards: in the second case the top moves
  // from 0 to -4, and row 0 lands on canvas row 5, which is 2 * 3 - 1 - 0. The bottom is derived
  // from the new top, so the order matters.
  if (e <= f) m->bounds.top = static_cast<int16_t>(m->bounds.top + h - n);
  m->bounds.bottom = static_cast<int16_t>(m->bounds.top + n);
  return true;
}

bool flip_layer_mask_horizontal(MaskChannel* m, int16_t axis_column) {
  if (!m) return false;
  const int32_t h = m->bounds.bottom - m->bounds.top, w = m->bounds.right - m->bounds.left;
  const int32_t e = axis_column - (m->bounds.left + m->origin_h), f = w - e;
  const int32_t n = 2 * std::max(e, f);
  IPictureDatabase* fresh = new_mask_database(*m, n, h);
  if (!fresh) return false;
  Bytes row(static_cast<size_t>(std::max(w, 1))), out(static_cast<size_t>(std::max(n, 1)), 255);
  for (int32_t s = 0; s < h; ++s) {
    read_row(*m, s, w, row.data());
    std::fill(out.begin(), out.end(), 255);
    // The same mapping as for rows: with w = 10, left 0 and the axis at 6, n = 12 and column j
    // goes to 11 - j. Each whole row of n values is written, including the columns no source value
    // reaches.
    for (int32_t j = 0; j < w; ++j) out[static_cast<size_t>(f >= e ? w - 1 - j : n - 1 - j)] = row[static_cast<size_t>(j)];
    write_row(fresh, s, 0, n, out.data());
  }
  if (!replace_database(m, fresh, true)) return false;
  if (f >= e) m->bounds.left = static_cast<int16_t>(m->bounds.left + w - n);
  m->bounds.right = static_cast<int16_t>(m->bounds.left + n);
  return true;
}

double settled_shift(double shift) {
  const double whole = std::round(shift);
  return std::fabs(shift - whole) < 1e-9 ? whole : shift;
}

// Output j mixes source values j - m and j - m - 1, where m is the shift rounded down and f the
// rest. The first and last source values are written whole at the ends, not blended with fill.
// Source 10, 20 with shift 0.5, count 4 and fill 255 gives 10, 15, 20, 255.
void shear_mask_row(const uint8_t* source, int32_t n, int32_t count, double shift, uint8_t* out, uint8_t fill) {
  shift = settled_shift(shift);
  int32_t m = static_cast<int32_t>(std::trunc(shift));
  // trunc rounds toward zero, so a negative fractional shift needs one less: -1.25 becomes m = -2
  // with f = 0.75.
  if (m > shift) --m;
  const uint8_t* v = source;
  int32_t left = n;
  // A negative shift drops values off the left edge. The skip is capped at n, so a shift beyond
  // the whole row leaves left at 0 and the output becomes all fill.
  if (m < 0) {
    v += std::min(-m, n);
    left = std::max(n + m, 0);
  }
  int32_t w = std::max(std::min(m + n, count), 0);
  for (int32_t j = 0; j < std::min(m, count); ++j) out[j] = fill;
  const int32_t k = std::max(m, 0);
  const long double f = static_cast<long double>(shift) - m;
  int32_t end = w;
  if (k < w && left > 0) {
    if (f == 0) {
      std::memcpy(out + k, v, static_cast<size_t>(w - k));
    } else {
      out[k] = v[0];
      for (int32_t j = k + 1; j < w; ++j) {
        const int32_t i = j - k;
        out[j] = static_cast<uint8_t>(std::trunc(v[i] + f * (static_cast<int32_t>(v[i - 1]) - v[i])));
      }
      // A fractional shift spreads n values over n + 1 places; the last one is written only if the
      // row has room for it.
      if (w < count) {
        out[w] = v[w - k - 1];
        end = w + 1;
      }
    }
  } else {
    end = k;
  }
  for (int32_t j = std::max(end, 0); j < count; ++j) out[j] = fill;
}

// Going upwards is safe in place: byte i lies in word i / 4, which has already been read.
void mask_words_to_bytes(uint32_t* buffer, int32_t n) {
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(buffer[i] >> 24);
}

// This must run downwards: writing word i covers bytes 4i to 4i + 3, and the bytes still to be
// read lie below i.
void mask_bytes_to_words(uint32_t* buffer, int32_t n) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  for (int32_t i = n - 1; i >= 0; --i) buffer[i] = uint32_t{bytes[i]} << 24;
}

ThreeShearPlan three_shear_plan(int32_t w, int32_t h, double angle) {
  const double pi = std::numbers::pi;
  while (angle < pi) angle += 2 * pi;
  while (angle > pi) angle -= 2 * pi;
  ThreeShearPlan p;
  p.theta = angle;
  // Taking off a half turn keeps theta within a quarter turn either way, so the tangent of its
  // half stays within 1 in size. An angle of 135 degrees becomes -45 with half_turn set.
  if (angle > pi / 2) {
    p.theta = angle - pi;
    p.half_turn = true;
  } else if (angle < -pi / 2) {
    p.theta = angle + pi;
    p.half_turn = true;
  }
  const double theta = p.theta;
  p.sine = std::sin(theta);
  p.tan_half = std::tan(theta / 2);
  p.tan_abs_half = std::tan(std::fabs(theta) / 2);
  const double sa = std::sin(std::fabs(theta)), ca = std::cos(std::fabs(theta));
  // Rounded as a picture's planes are sized, so that a mask turned with its layer's pixels has
  // their size and their shifts: grown by one, the last shear (which starts from the height
  // when turning clockwise) would move it a column off them.
  p.w1 = static_cast<int32_t>(w + p.tan_abs_half * h + 0.5);
  // A quarter turn of w = 4, h = 2 gives w1 = 6, h2 = 4 and w3 = 2.
  p.h2 = static_cast<int32_t>(w * sa + h * ca + 0.5);
  p.w3 = static_cast<int32_t>(w * ca + h * sa + 0.5);
  const double s = p.sine, t = p.tan_half, big_t = p.tan_abs_half;
  // For a negative theta each row's shift falls by big_t, so starting at (h - 1) * big_t brings
  // the last row to 0 and keeps the others from going negative.
  p.base1 = theta < 0 ? (h - 1) * big_t : 0;
  p.base2 = theta >= 0 ? (w - 1) * s : (h - 1) * big_t * s;
  p.base3 = theta >= 0 ? -(w - 1) * s * t : (p.h2 - 1) * big_t - (w - 1) * s * t;
  // Each shear moves a value by its line's shift: the first value goes to column base1, then to
  // row base2 - base1 * s, then to column base1 + base3 + that row * t.
  p.corner_v = p.base2 - p.base1 * s;
  p.corner_h = p.base1 + p.base3 + p.corner_v * t;
  return p;
}

bool rotate_mask(MaskChannel* m, double angle, ShortRect* rect, uint8_t fill) {
  if (!m || !rect || !m->mask_plane.database()) return false;
  const int32_t h = rect->bottom - rect->top, w = rect->right - rect->left;
  if (h <= 0 || w <= 0) return false;
  const ThreeShearPlan plan = three_shear_plan(w, h, angle);
  const bool turn = plan.half_turn;
  const double s = plan.sine, t = plan.tan_half;
  const int32_t w1 = plan.w1, h2 = plan.h2, w3 = plan.w3;
  IPictureDatabase* d3 = new_mask_database(*m, w3, h2);
  if (!d3) return false;
  // The first two shears go through memory: rows of w1 values, then columns of h2.
  Bytes a, b, d1, d2;
  try {
    // Both line buffers serve rows and columns in turn, so each takes the longest line it will
    // hold.
    a.resize(static_cast<size_t>(std::max({h, w, w1, h2})));
    b.resize(static_cast<size_t>(std::max({h2, w1, w3, h})));
    d1.resize(static_cast<size_t>(w1) * static_cast<size_t>(h));
    d2.resize(static_cast<size_t>(w1) * static_cast<size_t>(h2));
  } catch (const std::bad_alloc&) {
    d3->dispose_database();
    return false;
  }
  double shift = plan.base1;
  for (int32_t r = 0; r < h; ++r) {
    // Reading the rows from last to first and reversing each one is the half turn that the plan
    // took off the angle.
    read_row(*m, turn ? h - 1 - r : r, w, a.data());
    if (turn) std::reverse(a.begin(), a.begin() + w);
    shear_mask_row(a.data(), w, w1, shift, &d1[static_cast<size_t>(r) * static_cast<size_t>(w1)], fill);
    shift += t;
  }
  shift = plan.base2;
  for (int32_t k = 0; k < w1; ++k) {
    // The second shear works on columns, so each is gathered from d1 into a, shifted, and
    // scattered into d2. Column k ends up k * s rows higher relative to column 0.
    for (int32_t r = 0; r < h; ++r) a[static_cast<size_t>(r)] = d1[static_cast<size_t>(r) * static_cast<size_t>(w1) + static_cast<size_t>(k)];
    shear_mask_row(a.data(), h, h2, shift, b.data(), fill);
    for (int32_t r = 0; r < h2; ++r) d2[static_cast<size_t>(r) * static_cast<size_t>(w1) + static_cast<size_t>(k)] = b[static_cast<size_t>(r)];
    shift -= s;
  }
  shift = plan.base3;
  for (int32_t r = 0; r < h2; ++r) {
    shear_mask_row(&d2[static_cast<size_t>(r) * static_cast<size_t>(w1)], w1, w3, shift, b.data(), fill);
    write_row(d3, r, 0, w3, b.data());
    shift += t;
  }
  // Only the database is exchanged; the new position is reported through rect, and the mask's own
  // bounds and origin are not written here.
  if (!replace_database(m, d3, false)) return false;
  // The rectangle is the new database's size: an odd size halved on both sides would leave its
  // last row or column outside the mask.
  const int32_t cy = (rect->top + rect->bottom) / 2, cx = (rect->left + rect->right) / 2;
  // Rows 0 to 10 and columns 0 to 4 have their centre at (5, 2). A quarter turn gives h2 = 4 and
  // w3 = 10, so rect becomes rows 3 to 7 and columns -3 to 7.
  rect->top = static_cast<int16_t>(cy - h2 / 2);
  rect->bottom = static_cast<int16_t>(rect->top + h2);
  rect->left = static_cast<int16_t>(cx - w3 / 2);
  rect->right = static_cast<int16_t>(rect->left + w3);
  return true;
}

void scale_layer_mask_rects(MaskChannel* m, float fx, float fy) {
  if (!m) return;
  auto scaled = [](int16_t v, float f) { return static_cast<int16_t>(std::trunc(v * static_cast<double>(f) + 0.5)); };
  m->origin_h = scaled(m->origin_h, fx);
  m->origin_v = scaled(m->origin_v, fy);
  ShortRect& r = m->bounds;
  r.left = scaled(r.left, fx);
  r.right = scaled(r.right, fx);
  r.top = scaled(r.top, fy);
  r.bottom = scaled(r.bottom, fy);
}

int16_t put_mask_row_callback(void* cursor, const uint32_t* row) {
  auto& c = *static_cast<MaskRowCursor*>(cursor);
  // The destination row comes from the cursor's count alone, so rows must arrive in order from the
  // top.
  const auto at = static_cast<int16_t>(c.first_row + c.rows_done);
  c.database.database()->pb_put_mask(at, c.first_column, c.values_per_row, row, 3, false);
  ++c.rows_done;
  return 0;
}

bool scale_layer_mask(MaskChannel* m, float fx, float fy) {
  if (!m || !m->mask_plane.database()) return false;
  // This copy of the canvas rectangle is taken before the mask's rectangles are scaled; the corner
  // below is computed from it.
  const ShortRect r = mask_bounds_in_canvas(*m);
  const int32_t h = r.bottom - r.top, w = r.right - r.left;
  const int32_t w2 = static_cast<int32_t>(std::trunc(static_cast<double>(w * fx) + 0.5));
  const int32_t h2 = static_cast<int32_t>(std::trunc(static_cast<double>(h * fy) + 0.5));
  IPictureDatabase* fresh = new_mask_database(*m, w2, h2);
  if (!fresh) return false;
  // The result is built in a local plane and moved into the mask only when the resampler reports
  // completion.
  picture_database target;
  if (!target.adopt(fresh, nullptr)) return false;
  ResampleRowCursor from{m->mask_plane, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  MaskRowCursor to{target, static_cast<int16_t>(h2), static_cast<int16_t>(w2), 0, 0, 0};
  if (resample_image_rows(true, h, w, h2, w2, get_database_mask_row, &from, put_mask_row_callback, &to, false,
                          kResampleMask, 0.0, 0.0) != kResampleDone)
    return false;
  // The move replaces the whole plane, so the flag must be read before it.
  const uint8_t created = m->mask_plane.created;
  m->mask_plane = std::move(target);
  m->mask_plane.owner = nullptr;
  m->mask_plane.created = created;
  // The origin scaled here is needed below; the bounds scaled with it are replaced.
  scale_layer_mask_rects(m, fx, fy);
  // The content is scaled about the canvas origin as the layer's pixels are, so its corner goes
  // where the corner's canvas position goes, rounded once: the origin and the bounds each rounded
  // on their own (a negative one toward zero) could place it a pixel off its pixels, and give the
  // bounds another size than the new database's.
  const auto corner = [](int16_t v, float f) { return static_cast<int32_t>(std::floor(v * static_cast<double>(f) + 0.5)); };
  // Bounds are relative to the origin, so the scaled origin is taken off the corner. floor treats
  // negative positions like positive ones: -13 scaled by 0.2 goes to -3, where rounding toward
  // zero would give -2.
  const int32_t left = corner(r.left, fx) - m->origin_h, top = corner(r.top, fy) - m->origin_v;
  m->bounds = ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + h2),
                        static_cast<int16_t>(left + w2)};
  return true;
}
