/*
 * Turns the current gradient into a table of colours, the ramp, and paints fills, previews and
 * strips by looking positions up in it. A fill first has its geometry measured, from the corners
 * of its area, the selection or the seed mask; gradient_fill_span then uses that geometry to find
 * the ramp entry of each pixel. Ramp and geometry are shared statics, so one fill is set up at a
 * time and its setup must come before its spans. Positions run from 0 to 0x10000 and one ramp
 * entry covers 16 of them, which puts 1.0 at entry 4096.
 */
#include "effects/gradients/gradient_ramp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "app/values/fixed_math.h"
#include "color/current_colours.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/canvas.h"
#include "effects/current_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_record.h"
#include "palettes/small_pixmap.h"
#include "PicDB/picture_database.h"
#include "selection/seed_fill.h"
#include "tbx_fixed.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr int32_t kFractionFailedHigh = 0x7FFFFFFF;
constexpr int32_t kFractionFailedLow = static_cast<int32_t>(0x80000001u);

// Empty until build_gradient_ramp has allocated it, so gradient_ramp() can return null. Later
// builds rewrite the same block: a ramp pointer stays valid, but its colours change.
std::unique_ptr<uint32_t[]>& ramp_block() {
  static std::unique_ptr<uint32_t[]> block;
  return block;
}

// The colour of a record at position p (after the order mapping; may be -1 or 65536).
uint32_t colour_at(const GradientRecord* g, int32_t p, uint32_t background, uint32_t current) {
  if (g->count == kGradientFollowsColours) {
    if (p >= 0x10000) return current;
    if (p <= 0) return background;
    return blend_rgb(background, current, static_cast<uint32_t>(p));
  }
  const uint32_t* colours = gradient_colours(const_cast<GradientRecord*>(g));
  // m counts the intervals between colours; the upper bits of p * m pick the interval and the low
  // 16 bits the blend inside it. With 5 colours, p = 0x6000 gives t = 0x18000: hi is 1 and the
  // fraction 0x8000, halfway between colours 1 and 2. At p = 0x10000 hi reaches m, and the early
  // return keeps colours[hi + 1] from being read past the end.
  const int32_t m = g->count - 1;
  if (p < 0) p = 0;
  const int64_t t = static_cast<int64_t>(p) * m;
  const auto hi = static_cast<int32_t>(t >> 16);
  if (hi >= m) return colours[m] & kRgbMask;
  return blend_rgb(colours[hi], colours[hi + 1], static_cast<uint32_t>(t & 0xFFFF));
}

bool fraction_failed(int32_t v) { return v == kFractionFailedHigh || v == kFractionFailedLow; }

// The arctangent of k / 4096 for k = 0 to 4096, in 1/65536 turn (0 to 8192).
const uint16_t* atan_table() {
  // Filled on the first call and kept. A ratio of exactly 1 needs index 4096, hence 4097 entries.
  // After a failed allocation the table is still empty, so the next call tries again; atan2_turn16
  // answers 0 meanwhile.
  static std::vector<uint16_t> table;
  if (table.empty()) {
    try {
      table.resize(4097);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    for (int32_t k = 0; k <= 4096; ++k)
      table[k] = static_cast<uint16_t>(tbx_fixed_div(tbx_fixed_atan2(0x10000, k << 4), kFullTurn));
  }
  return table.data();
}

// Widens the extent by one point in the coordinates of fill_bounds. A linear gradient takes the
// point's projection on its direction, counted from the area's top left corner just as
// gradient_fill_span counts it; the other types keep the largest distance from the centre.
void measure_point(int32_t x, int32_t y) {
  FillGeometry& g = fill_geometry();
  const ShortRect& area = fill_state().fill_bounds;
  if (current_gradient_type() == kGradientLinear) {
    const int32_t p = tbx_fraction_mul((x - area.left) << 16, g.direction_cos) +
                      tbx_fraction_mul((y - area.top) << 16, g.direction_sin);
    // The first point sets both ends, because starting from 0 would stretch an extent that lies
    // wholly on one side of it.
    if (!g.extent_started) {
      g.extent_low = g.extent_high = p;
      g.extent_started = 1;
    } else {
      g.extent_low = std::min(g.extent_low, p);
      g.extent_high = std::max(g.extent_high, p);
    }
    return;
  }
  g.maximum_radius = std::max(g.maximum_radius, fixed_hypot((x - g.centre_h) << 16, (y - g.centre_v) << 16));
}

// The start every setup shares; false when the type measures nothing (radial).
bool begin_geometry() {
  // A fill with the gradient needs one: the two-point gradient of the working colours when none
  // was chosen.
  ensure_default_gradient();
  FillGeometry& g = fill_geometry();
  const FillState& s = fill_state();
  const int32_t angle = current_gradient_angle();
  switch (current_gradient_type()) {
    case kGradientLinear:
      g.extent_started = 0;
      g.direction_cos = tbx_fixed_cos(angle);
      // Rows grow downwards while the angle grows counter-clockwise, hence the minus.
      g.direction_sin = -tbx_fixed_sin(angle);
      return true;
    case kGradientRadial:
      g.centre_h = s.centre_h;
      g.centre_v = s.centre_v;
      g.rotation = tbx_fixed_div(angle, kFullTurn);
      return false;
    default:
      g.maximum_radius = 0;
      g.centre_h = s.centre_h;
      g.centre_v = s.centre_v;
      g.rotation = tbx_fixed_div(angle, kFullTurn);
      return true;
  }
}

// Scales the extent so that its low end falls on 0 and its high end on 1.0, as fractions with 30
// bits below the point. At angle 0 with an extent of 0 to 64 pixels, step_h is 1/64 and start is
// 0, so the pixel 32 to the right lands on 0.5, entry 2048. If one result is a failure value all
// three become 0, and the whole fill takes the first entry.
void finish_linear() {
  if (current_gradient_type() != kGradientLinear) return;
  FillGeometry& g = fill_geometry();
  const int32_t span = g.extent_high - g.extent_low;
  const int32_t r = tbx_fraction_div(0x10000, span);
  g.step_h = tbx_fraction_mul(g.direction_cos, r);
  g.step_v = tbx_fraction_mul(g.direction_sin, r);
  g.start = tbx_fraction_div(-g.extent_low, span);
  if (fraction_failed(g.step_h) || fraction_failed(g.step_v) || fraction_failed(g.start)) g.step_h = g.step_v = g.start = 0;
}

}  // namespace

FillGeometry& fill_geometry() {
  static FillGeometry geometry;
  return geometry;
}

GradientRampState& gradient_ramp_state() {
  static GradientRampState state;
  return state;
}

void mark_gradient_ramp_stale() { gradient_ramp_state().stale = 1; }

const uint32_t* gradient_ramp() { return ramp_block().get(); }

// Order 1 runs the ramp there and back, order 2 runs it twice, and 3 to 5 are the plain run and
// these two reversed. For n = 0xE000, order 1 gives 0x4000 and order 2 gives 0xC000. Reversing
// from 0xFFFF turns 0x10000 into -1, which colour_at treats as the start.
int32_t gradient_order_position(int16_t order, int32_t n) {
  const int32_t twice = 2 * n;
  const int32_t back = twice < 0x10000 ? twice : 0x20000 - twice;
  const int32_t again = twice < 0x10000 ? twice : twice - 0x10000;
  switch (order) {
    case 1: return back;
    case 2: return again;
    case 3: return 0xFFFF - n;
    case 4: return 0xFFFF - back;
    case 5: return 0xFFFF - again;
    default: return n;
  }
}

void build_gradient_ramp() {
  GradientRampState& st = gradient_ramp_state();
  const GradientRecord* g = current_gradient_record();
  if (!g || !gradient_block_is_whole(gradient_state().current)) return;
  const uint32_t background = current_colours().background & kRgbMask;
  const uint32_t current = current_colours().current & kRgbMask;
  const int16_t order = g->order;
  const bool two_point = g->count == kGradientFollowsColours && g->kind != kGradientControlPoints;
  // A two-point ramp depends on its two colours and the order only.
  if (two_point)
    st.stale = !(st.cache_valid && st.cache_current == current && st.cache_background == background &&
                 st.cache_order == order && ramp_block());
  // For a two-point gradient the flag has just been replaced by the comparison above, so a new
  // working colour is noticed without mark_gradient_ramp_stale, and a mark with nothing changed
  // costs no rebuild. Other gradients depend on the mark.
  if (!st.stale && ramp_block()) return;
  if (!ramp_block()) {
    ramp_block().reset(new (std::nothrow) uint32_t[kGradientRampSize]);
    if (!ramp_block()) return;
  }
  uint32_t* ramp = ramp_block().get();
  if (g->kind == kGradientControlPoints) {
    // The working copy is what the points are evaluated from: it follows the record first.
    load_gradient_edit_points();
    for (int32_t i = 0; i <= kGradientRampLast; ++i) ramp[i] = gradient_color_at(16 * i);
    std::fill(ramp + kGradientRampLast + 1, ramp + kGradientRampSize, gradient_color_at(0x10000));
  } else {
    for (int32_t i = 0; i <= kGradientRampLast; ++i)
      ramp[i] = colour_at(g, gradient_order_position(order, 16 * i), background, current);
    // The entries after kGradientRampLast hold the colour at exactly 1.0, for lookups that land on
    // or past the end.
    std::fill(ramp + kGradientRampLast + 1, ramp + kGradientRampSize,
              colour_at(g, gradient_order_position(order, 0x10000), background, current));
  }
  st.stale = 0;
  st.built = 1;
  // Cleared for other gradients, so that coming back to a two-point one rebuilds even when its
  // colours and order match the last two-point ramp.
  st.cache_valid = two_point ? 1 : 0;
  st.cache_current = current;
  st.cache_background = background;
  st.cache_order = order;
}

void setup_gradient_geometry() {
  if (!begin_geometry()) return;
  const ShortRect& a = fill_state().fill_bounds;
  // Corners are enough: over a rectangle, the projection on a direction and the distance from a
  // point both reach their extremes there, as far as the extent needs them.
  measure_point(a.left, a.top);
  measure_point(a.right, a.top);
  measure_point(a.left, a.bottom);
  measure_point(a.right, a.bottom);
  finish_linear();
}

bool measure_gradient_extent_in_selection() {
  const FillState& s = fill_state();
  canvas* c = s.fill_canvas;
  if (!c || !s.fill_target) return false;
  // A layer's area is read at its place in the canvas; measured points go back into the layer.
  const int16_t dh = s.fill_target->is_canvas ? 0 : s.fill_target->origin_h;
  const int16_t dv = s.fill_target->is_canvas ? 0 : s.fill_target->origin_v;
  ShortRect a{static_cast<int16_t>(s.fill_bounds.top + dv), static_cast<int16_t>(s.fill_bounds.left + dh),
              static_cast<int16_t>(s.fill_bounds.bottom + dv), static_cast<int16_t>(s.fill_bounds.right + dh)};
  // Clipped so that only pixels inside the canvas are read; an area wholly outside it skips the
  // scan.
  a.top = std::max<int16_t>(a.top, 0);
  a.left = std::max<int16_t>(a.left, 0);
  a.bottom = std::min(a.bottom, c->height);
  a.right = std::min(a.right, c->width);
  if (!begin_geometry()) return true;
  if (a.right > a.left && a.bottom > a.top) {
    std::vector<uint32_t> row;
    try {
      row.resize(static_cast<size_t>(a.right - a.left));
    } catch (const std::bad_alloc&) {
      return false;
    }
    IPictureDatabase* db = c->plane_database(plane_colour);
    const FillGeometry before = fill_geometry();
    for (int16_t y = a.top; y < a.bottom; ++y) {
      db->pb_get(y, a.left, static_cast<int16_t>(a.right - a.left), row.data());
      int32_t x = a.left;
      while (x < a.right) {
        while (x < a.right && (row[x - a.left] >> 24) == 0xFF) ++x;
        if (x >= a.right) break;
        const int32_t start = x;
        while (x < a.right && (row[x - a.left] >> 24) != 0xFF) ++x;
        // A run is made of pixels whose high byte is not 0xFF, so partly selected ones count too.
        // Its two ends suffice, as nothing between them lies further out. For a layer with
        // origin_h 40, canvas column 50 is measured as 10.
        measure_point(start - dh, y - dv);
        measure_point(x - dh, y - dv);
      }
    }
    // Nothing selected: the previous extent stays in force.
    if (current_gradient_type() == kGradientLinear && !fill_geometry().extent_started) {
      // Returning before finish_linear keeps the step_h, step_v and start of the earlier setup,
      // which begin_geometry does not touch for a linear gradient.
      fill_geometry() = before;
      return true;
    }
  }
  finish_linear();
  return true;
}

// Walks the set bits of the fill bitmap by runs; they are already in the coordinates of
// fill_bounds, so no origin is subtracted.
void measure_gradient_extent_in_seed_mask() {
  if (!begin_geometry()) return;
  const ShortRect& a = fill_state().fill_bounds;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    int32_t x = a.left;
    while (x < a.right) {
      while (x < a.right && !bitmap_test_bit(fill_bitmap_row(y), x)) ++x;
      if (x >= a.right) break;
      const int32_t start = x;
      while (x < a.right && bitmap_test_bit(fill_bitmap_row(y), x)) ++x;
      measure_point(start, y);
      measure_point(x, y);
    }
  }
  finish_linear();
}

// begin_geometry copies this centre, so it has to be set before the measuring. The halves drop the
// fraction: left 10 and right 21 give 15.
void centre_fill_on_area() {
  FillState& s = fill_state();
  s.centre_v = static_cast<int16_t>((s.fill_bounds.top + s.fill_bounds.bottom) / 2);
  s.centre_h = static_cast<int16_t>((s.fill_bounds.left + s.fill_bounds.right) / 2);
}

// The direction of (dx, dy) in 1/65536 turn, 0 to the right and 0x4000 straight down. Each branch
// divides the smaller side by the larger, which keeps the table index within 4096, then adds to or
// subtracts from the nearest quarter turn: dy = 2, dx = 1 gives 0x4000 - t[2048]. The last mask
// turns a full 0x10000 back into 0.
uint16_t atan2_turn16(int16_t dy, int16_t dx) {
  if (dy == 0) return dx < 0 ? 0x8000 : 0;
  if (dx == 0) return dy > 0 ? 0x4000 : 0xC000;
  const uint16_t* t = atan_table();
  if (!t) return 0;
  const int32_t y = dy, x = dx;
  if (y > 0 && x > 0) return y <= x ? t[(y * 4096) / x] : static_cast<uint16_t>(0x4000 - t[(x * 4096) / y]);
  if (y > 0) return -x < y ? static_cast<uint16_t>(0x4000 + t[(-x * 4096) / y]) : static_cast<uint16_t>(0x8000 - t[(y * 4096) / -x]);
  if (x < 0) return -y <= -x ? static_cast<uint16_t>(0x8000 + t[(-y * 4096) / -x]) : static_cast<uint16_t>(0xC000 - t[(-x * 4096) / -y]);
  return x < -y ? static_cast<uint16_t>(0xC000 + t[(x * 4096) / -y]) : static_cast<uint16_t>((0x10000 - t[(-y * 4096) / x]) & 0xFFFF);
}

void gradient_fill_span(uint32_t* out, int16_t x, int16_t y, int16_t count) {
  if (!gradient_ramp() || gradient_ramp_state().stale) build_gradient_ramp();
  const uint32_t* ramp = gradient_ramp();
  if (!ramp || count <= 0) return;
  const FillGeometry& g = fill_geometry();
  const ShortRect& area = fill_state().fill_bounds;
  switch (current_gradient_type()) {
    case kGradientLinear: {
      // Unsigned sums may wrap without undefined behaviour, and the sign test below catches those
      // under 0. The shift by 18 makes an entry of the 30-bit fraction: 1.0 is 1 << 30, entry
      // 4096.
      uint32_t pos = static_cast<uint32_t>(g.step_h) * static_cast<uint32_t>(x - area.left) +
                     static_cast<uint32_t>(g.step_v) * static_cast<uint32_t>(y - area.top) + static_cast<uint32_t>(g.start);
      // The steps are rounded, so the first pixel of an extent that does not start at the area's
      // corner can land a hair below 0: it takes the first entry, not the wrapped end colour.
      for (int16_t i = 0; i < count; ++i, pos += static_cast<uint32_t>(g.step_h))
        out[i] = ramp[static_cast<int32_t>(pos) < 0 ? 0 : (pos >> 18) & 0x1FFF];
      return;
    }
    case kGradientRadial:
      for (int16_t i = 0; i < count; ++i) {
        const uint16_t a = atan2_turn16(static_cast<int16_t>(y - g.centre_v), static_cast<int16_t>(x + i - g.centre_h));
        // Both terms are in 1/65536 turn, so the mask is the wrap at a full turn. Measured angles
        // grow clockwise on the screen, so adding the rotation turns the colours
        // counter-clockwise.
        out[i] = ramp[((a + g.rotation) & 0xFFFF) >> 4];
      }
      return;
    case kGradientCircular:
      for (int16_t i = 0; i < count; ++i) {
        const int32_t d = fixed_hypot((x + i - g.centre_h) << 16, (y - g.centre_v) << 16);
        // A pixel 3 away from the centre with a maximum radius of 4 gives 0xC000, entry 3072. The
        // clamp holds pixels beyond the measured radius on the end colour.
        const int32_t f = std::clamp(tbx_fixed_div(d, g.maximum_radius), 0, 0x10000);
        out[i] = ramp[(f >> 4) & 0x1FFF];
      }
      return;
    default: {
      const int32_t spirality = current_gradient_spirality();
      for (int16_t i = 0; i < count; ++i) {
        const int32_t dx = x + i - g.centre_h, dy = y - g.centre_v;
        const uint16_t a = atan2_turn16(static_cast<int16_t>(dy), static_cast<int16_t>(dx));
        const int32_t h = tbx_fixed_div(fixed_hypot(dx << 16, dy << 16), g.maximum_radius);
        // The twist grows with the distance: at spirality 1.0 a pixel at half the maximum radius
        // is shifted by 0x8000, half a turn, and one at the full radius by a whole turn.
        const int32_t s = tbx_fixed_mul(spirality, h);
        out[i] = ramp[(static_cast<uint32_t>(a + g.rotation + s) & 0xFFFF) >> 4];
      }
      return;
    }
  }
}

int16_t render_gradient_preview(TbxHandle pixmap, void*, int16_t mode) {
  if (mode != kGradientDrawMode) return mode;
  build_gradient_ramp();
  const uint32_t* ramp = gradient_ramp();
  const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  if (!ramp || !pixels || columns != 64 || (rows != 64 && rows != 32)) return mode;
  const int32_t angle = current_gradient_angle();
  const int32_t cos_a = tbx_fixed_cos(angle), sin_a = -tbx_fixed_sin(angle);
  FillGeometry& g = fill_geometry();
  // This writes into the geometry that fills share; a fill in progress keeps its rotation only
  // while the current angle is unchanged.
  g.rotation = tbx_fixed_div(angle, kFullTurn);
  const int32_t spirality = current_gradient_spirality();
  // 1 / (2 sqrt 2): the corner of the square, 32 sqrt 2 away, reaches the ramp's end.
  const int32_t corner = tbx_fixed_div(0x10000, fixed_hypot(0x10000, 0x10000)) >> 1;
  int32_t step_h = 0, step_v = 0, start = 0;
  if (current_gradient_type() == kGradientLinear) {
    // The projections of the picture's sides in 16.16 pixels: a 30-bit fraction shifted right by 8
    // is 64 times its value, by 9 it is 32 times, to suit the rows. The lowest and highest corner
    // then play the part of the measured extent.
    const int32_t e1 = cos_a >> 8, e2 = rows == 64 ? sin_a >> 8 : sin_a >> 9;
    const int32_t low = std::min({0, e1, e2, e1 + e2}), high = std::max({0, e1, e2, e1 + e2});
    const int32_t r = tbx_fraction_div(0x10000, high - low);
    step_h = tbx_fraction_mul(cos_a, r);
    step_v = tbx_fraction_mul(sin_a, r);
    start = tbx_fraction_div(-low, high - low);
  }
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t column = 0; column < columns; ++column) {
      const int32_t dx = column - 32, dy = row - rows / 2;
      // The distance with 8 bits below the point. Times corner it is directly a ramp entry: at dx
      // = -32, dy = 0, q is 8192 and the entry 2896, about 0.707 of the ramp.
      const auto q = static_cast<int32_t>(std::sqrt(static_cast<double>((dx * dx + dy * dy)) * 65536.0));
      uint32_t value = 0;
      switch (current_gradient_type()) {
        case kGradientLinear: {
          const uint32_t pos = static_cast<uint32_t>(start) + static_cast<uint32_t>(row) * static_cast<uint32_t>(step_v) +
                               static_cast<uint32_t>(column) * static_cast<uint32_t>(step_h);
          value = ramp[(pos >> 18) & 0x1FFF];
          break;
        }
        case kGradientRadial:
          value = ramp[((atan2_turn16(static_cast<int16_t>(dy), static_cast<int16_t>(dx)) + g.rotation) & 0xFFFF) >> 4];
          break;
        case kGradientCircular:
          value = ramp[tbx_fixed_mul(q, corner) & 0x1FFF];
          break;
        default: {
          // Shifting the entry left by 4 brings it back to 16.16, the scale the spirality is
          // multiplied in.
          const int32_t h = tbx_fixed_mul(q, corner) << 4;
          const int32_t a = atan2_turn16(static_cast<int16_t>(dy), static_cast<int16_t>(dx));
          value = ramp[(static_cast<uint32_t>(a + g.rotation + tbx_fixed_mul(h, spirality)) & 0xFFFF) >> 4];
          break;
        }
      }
      pixels[static_cast<size_t>(row) * columns + column] = value;
    }
  return mode;
}

int16_t draw_gradient_strip(TbxHandle pixmap, void*, int16_t mode) {
  if (mode != kGradientDrawMode) return mode;
  build_gradient_ramp();
  const uint32_t* ramp = gradient_ramp();
  const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  if (!ramp || !pixels || rows <= 0 || columns <= 0) return mode;
  // Rows are identical, and the order is already part of the ramp. With 256 columns, column 128
  // reads entry 2048 and the last one 4080.
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t x = 0; x < columns; ++x)
      pixels[static_cast<size_t>(row) * columns + x] = ramp[(x * 4096) / columns];
  return mode;
}
