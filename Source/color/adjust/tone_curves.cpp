/*
 * Builds tone curves for three colour channels and a master, and turns them into the tonal tables.
 * Curves come from brightness and contrast, black and white points, knot splines, freehand drawing
 * or dragging, and all of them live in one shared state. Each curve holds 256 whole levels and the
 * same values as 16.16 fractions. Changing a curve does not by itself change the tables:
 * compose_tonal_tables has to follow, and the identity flag must be brought up to date before the
 * display uses them.
 */
#include "color/adjust/tone_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kMeasuringProgressTitle = 167;
constexpr int32_t kBusyCursor = 4;
constexpr double kExponentStep = 0.02772;  // 50 parameter steps give exponents of about 4 and 1/4

// Rounds to the nearest level: 0.5 gives 127.5 + 0.5, so 128.
int16_t level_of(double v) { return static_cast<int16_t>(static_cast<int32_t>(v * 255 + 0.5)); }
int32_t fixed_of(double v) { return static_cast<int32_t>(v * 65536 + 0.5); }

// Every store of a level goes through here, so that the dialog learns of a change.
void store(ToneCurve& curve, int x, int16_t level, int32_t fixed) {
  if (curve.levels[x] != level) tone_curve_state().curve_changed = 1;
  curve.levels[x] = level;
  curve.fixed_values[x] = fixed;
}

// A straight run of levels from (x0, y0) to (x1, y1), x0 <= x1, through a 16.16 accumulator.
void straight_run(ToneCurve& curve, int x0, int y0, int x1, int y1) {
  // From (0, 0) to (2, 255) the step is 127.5, giving levels 0, 128 and 255. When x0 equals x1 the
  // step is 0, which avoids a division by zero, and the one level stored is y0.
  int32_t acc = y0 << 16;
  const int32_t step = x1 > x0 ? tbx_fixed_ratio(y1 - y0, x1 - x0) : 0;
  for (int x = x0; x <= x1; ++x, acc += step)
    store(curve, x, static_cast<int16_t>((acc + 0x8000) >> 16), tbx_fixed_div(acc, 0xFF0000));
}

ShortPoint clamped_level(ShortPoint p, const ShortRect& area) {
  // Screen rows grow downward and levels upward, so the area's last row is level 0. With bottom at
  // 300, row 299 gives 0 and row 44 gives 255; points outside are held to the edge.
  const int x = std::clamp<int>(p.h - area.left, 0, 255);
  const int y = std::clamp<int>(area.bottom - 1 - p.v, 0, 255);
  return ShortPoint{static_cast<int16_t>(y), static_cast<int16_t>(x)};
}

uint8_t byte_of(int16_t level) { return static_cast<uint8_t>(std::clamp<int>(level, 0, 255)); }

}  // namespace

ToneCurveState& tone_curve_state() {
  static ToneCurveState state;
  return state;
}

void make_identity_curve(ToneCurve& curve) {
  for (int i = 0; i < 256; ++i) store(curve, i, static_cast<int16_t>(i), tbx_fixed_ratio(i, 255));
}

void reset_tone_curve(ToneCurve& curve) {
  make_identity_curve(curve);
  curve.brightness_param = curve.contrast_param = 50;
  std::fill(std::begin(curve.knot_offsets), std::end(curve.knot_offsets), int16_t{0});
}

// Only the curves and the flag change here; the bytes of the tables stay until they are composed
// or reset.
void reset_tone_curves() {
  for (ToneCurve& c : tone_curve_state().curves) reset_tone_curve(c);
  tonal_tables_identity = 1;
}

void build_contrast_brightness_curve(ToneCurve& curve) {
  const double k = (curve.contrast_param - 50) * kExponentStep;
  const double m = (curve.brightness_param - 50) * kExponentStep;
  if (k == 0 && m == 0) {
    make_identity_curve(curve);
    return;
  }
  // Brightness bends the input by a power, contrast then makes an S shape around 0.5. Brightness
  // 100 gives an exponent of about 1/4, lifting 0.0625 to about 0.5; contrast 100 gives about 4,
  // taking 0.25 down to about 0.03.
  const double gamma = std::exp(-m), steep = std::exp(k);
  double x = 0;
  for (int i = 0; i < 256; ++i, x += 0.00392156862745098) {
    const double t = std::pow(x, gamma);
    const double v = t < 0.5 ? 0.5 * std::pow(2 * t, steep) : 1 - 0.5 * std::pow(2 * (1 - t), steep);
    store(curve, i, level_of(v), fixed_of(v));
  }
}

// Each channel is 0 up to its black point, 255 from its white point and straight between. With
// black 100 and white 151 the slope is 5, so level 110 becomes 50. If black is not below white
// there is no ramp, and the later white run overwrites the overlap. The master curve is left
// alone.
void build_levels_curves() {
  ToneCurveState& s = tone_curve_state();
  for (int ch = 0; ch < 3; ++ch) {
    ToneCurve& curve = s.curves[ch];
    const int shift = 16 - 8 * ch;
    const int b = static_cast<int>(s.black_point >> shift & 0xFF), w = static_cast<int>(s.white_point >> shift & 0xFF);
    if (b > 0)
      for (int x = 0; x <= b; ++x) store(curve, x, 0, 0);
    if (b < w) straight_run(curve, b, 0, w, 255);
    if (w < 255)
      for (int x = w; x <= 255; ++x) store(curve, x, 255, 0x10000);
  }
  compose_tonal_tables();
  refresh_tone_preview();
  update_tonal_tables_identity();
}

// Only measures: it stores the two points, and build_levels_curves makes the curves from them. The
// whole area rectangle is counted, without regard to the shape of a selection.
bool auto_levels() {
  canvas* c = current_canvas;
  if (!c) return false;
  ColourTarget t;
  if (!choose_colour_target(c, LayerConversion::ask, &t)) return false;
  std::vector<int32_t> counts;
  std::vector<uint32_t> row;
  try {
    counts.assign(3 * 256, 0);
    row.resize(static_cast<size_t>(t.area.right - t.area.left));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kMeasuringProgressTitle);
  begin_progress(title);
  IPictureDatabase* pixels = t.target->plane_database(plane_colour);
  const auto n = static_cast<int16_t>(row.size());
  const int32_t height = t.area.bottom - t.area.top;
  for (int16_t y = t.area.top; y < t.area.bottom; ++y) {
    pixels->pb_get(y, t.area.left, n, row.data());
    for (uint32_t v : row) {
      ++counts[v >> 16 & 0xFF];
      ++counts[256 + (v >> 8 & 0xFF)];
      ++counts[512 + (v & 0xFF)];
    }
    // The last row would give 65536, which wraps to 0 in 16 bits, hence the cap.
    set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t{y - t.area.top + 1} * 65536 / height, 0xFFFF)), false);
  }
  end_progress();
  set_cursor_by_id(kDefaultCursorId, 0);
  // Half a percent of the pixels at each end; an area too small for that clips nothing.
  const int32_t q = std::max<int32_t>(1, static_cast<int32_t>(row.size()) * height / 200);
  uint32_t white = 0, black = 0;
  for (int ch = 0; ch < 3; ++ch) {
    const int32_t* h = &counts[static_cast<size_t>(ch) * 256];
    int white_level = 255, black_level = 0;
    int32_t above = 0;
    // Finds the lowest level with fewer than q pixels above it. With q = 2, one pixel at 255, none
    // at 254 and five at 253, the white level is 253 and the single brighter pixel is clipped.
    for (int level = 255; level >= 1; --level) {
      above += h[level];  // now the count of levels at or above this one: above level - 1
      if (above - h[level] < q) white_level = level;
    }
    int32_t below = 0;
    // The mirror case: the highest level with fewer than q pixels below it. A channel of one
    // single level above 0 gets that level as both its black and its white point.
    for (int level = 0; level <= 255; ++level) {
      if (below < q) black_level = level;
      below += h[level];
    }
    // Red is shifted in first and so ends in bits 16-23, where build_levels_curves looks for it.
    white = white << 8 | static_cast<uint32_t>(white_level);
    black = black << 8 | static_cast<uint32_t>(black_level);
  }
  tone_curve_state().white_point = white;
  tone_curve_state().black_point = black;
  return true;
}

void begin_curve_point_drag(int16_t channel, ToneCurve& curve, int16_t level) {
  ToneCurveState& s = tone_curve_state();
  s.drag_channel = channel;
  s.drag_level = std::clamp<int16_t>(level, 0, 255);
  s.drag_low = static_cast<int16_t>(std::max(0, s.drag_level - s.point_width));
  s.drag_high = static_cast<int16_t>(std::min(255, s.drag_level + s.point_width));
  // Each drag step starts from this copy, so d is the whole movement since the press and steps do
  // not add up.
  std::copy(std::begin(curve.fixed_values), std::end(curve.fixed_values), s.drag_saved);
}

void drag_curve_point(int32_t d) {
  ToneCurveState& s = tone_curve_state();
  if (s.drag_channel < 0 || s.drag_channel >= kToneChannels) return;
  ToneCurve& curve = s.curves[s.drag_channel];
  const double delta = d / 65536.0;
  // At least 1, so that a zero width does not divide by zero. The width must stay the same from
  // press to release: the range was fixed with it, and beyond u = 1 the polynomial below rises
  // again.
  const double width = std::max<int16_t>(s.point_width, 1);
  for (int x = s.drag_low; x <= s.drag_high; ++x) {
    // A smooth step: full at the pressed level, none at the range's ends.
    const double u = std::abs(x - s.drag_level) / width;
    // Halfway out, u = 0.5 gives 0.25 - 0.75 + 1 = 0.5, so that level moves by half the drag.
    const double f = 2 * u * u * u - 3 * u * u + 1;
    const int32_t fixed = s.drag_saved[x] + static_cast<int32_t>(delta * f * 65536 + 0.5);
    // Only the level is clamped; the stored fraction may leave the range 0 to 1.
    const auto level = static_cast<int16_t>(std::clamp<int64_t>((int64_t{fixed} * 255 + 0x8000) >> 16, 0, 255));
    store(curve, x, level, fixed);
  }
}

void freehand_curve_point(int16_t channel, ShortPoint point, const ShortRect& area) {
  if (channel < 0 || channel >= kToneChannels) return;
  const ShortPoint p = clamped_level(point, area);
  ToneCurve& curve = tone_curve_state().curves[channel];
  // An unchanged level keeps its fraction, which may be finer than level / 255.
  if (curve.levels[p.h] != p.v) store(curve, p.h, p.v, tbx_fixed_ratio(p.v, 255));
}

void freehand_curve_line(int16_t channel, ShortPoint from, ShortPoint to, const ShortRect& area) {
  if (channel < 0 || channel >= kToneChannels) return;
  ShortPoint a = clamped_level(from, area), b = clamped_level(to, area);
  // straight_run needs its start at the left, whichever way the pointer moved.
  if (a.h > b.h) std::swap(a, b);
  straight_run(tone_curve_state().curves[channel], a.h, a.v, b.h, b.v);
}

// A negative channel rebuilds all three colour curves. Knots sit 0.25 apart on the identity line,
// and their offsets count in hundredths: 10 on the middle knot puts it at 0.6. With all offsets 0
// the spline is the identity.
void build_knot_spline_curves(int16_t channel) {
  ToneCurveState& s = tone_curve_state();
  const int first = channel < 0 ? 0 : channel, last = channel < 0 ? 2 : channel;
  if (first > 2 || last > 2) return;  // never the master curve
  constexpr double kH = 0.25;
  for (int ch = first; ch <= last; ++ch) {
    ToneCurve& curve = s.curves[ch];
    double y[kToneKnots];
    for (int k = 0; k < kToneKnots; ++k) y[k] = k * kH + curve.knot_offsets[k] / 100.0;
    // Natural spline: second derivatives 0 at both ends, the inner three from the tridiagonal
    // system M[k-1] + 4 M[k] + M[k+1] = 6 (y[k-1] - 2 y[k] + y[k+1]) / h^2.
    double m[kToneKnots] = {};
    double diag[kToneKnots] = {}, rhs[kToneKnots] = {};
    for (int k = 1; k < kToneKnots - 1; ++k) {
      diag[k] = 4;
      rhs[k] = 6 * (y[k - 1] - 2 * y[k] + y[k + 1]) / (kH * kH);
    }
    // Forward elimination: the off-diagonal terms are all 1, so one factor serves both lines, and
    // the diagonal becomes 4, 3.75 and about 3.73. The loop after it substitutes back from the
    // zero at the last knot.
    for (int k = 2; k < kToneKnots - 1; ++k) {
      const double f = 1 / diag[k - 1];
      diag[k] -= f;
      rhs[k] -= f * rhs[k - 1];
    }
    for (int k = kToneKnots - 2; k >= 1; --k) m[k] = (rhs[k] - m[k + 1]) / diag[k];
    for (int i = 0; i < 256; ++i) {
      const double x = i / 255.0;
      int lo = 0, hi = kToneKnots - 1;
      // Bisects to the two knots around x. An x exactly on an inner knot takes the interval to its
      // right.
      while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (mid * kH > x ? hi : lo) = mid;
      }
      const double a = (hi * kH - x) / kH, b = 1 - a;
      double v = a * y[lo] + b * y[hi] + ((a * a * a - a) * m[lo] + (b * b * b - b) * m[hi]) * kH * kH / 6;
      // Between knots a spline can overshoot the range even when the knots lie within it.
      v = std::clamp(v, 0.0, 1.0);
      store(curve, i, level_of(v), fixed_of(v));
    }
  }
  compose_tonal_tables();
  refresh_tone_preview();
}

// The channel curve acts first and the master on its result: if red takes 100 to 120 and the
// master takes 120 to 90, red[100] is 90. The inner byte_of also keeps the index within the
// master's 256 levels.
void compose_tonal_tables() {
  if (!tonal_tables.master) return;
  const ToneCurve* c = tone_curve_state().curves;
  const int16_t* master = c[kMasterTone].levels;
  for (int i = 0; i < 256; ++i) {
    tonal_tables.red[i] = byte_of(master[byte_of(c[0].levels[i])]);
    tonal_tables.green[i] = byte_of(master[byte_of(c[1].levels[i])]);
    tonal_tables.blue[i] = byte_of(master[byte_of(c[2].levels[i])]);
    tonal_tables.master[i] = byte_of(master[i]);
  }
}

// Judges the curves, not the tables, so the tables should have been composed from these same
// curves.
void update_tonal_tables_identity() {
  for (const ToneCurve& c : tone_curve_state().curves)
    for (int i = 0; i < 256; ++i)
      if (c.levels[i] != i) {
        tonal_tables_identity = 0;
        return;
      }
  tonal_tables_identity = 1;
}

void refresh_tone_preview() {
  canvas* c = current_canvas;
  if (!c) return;
  update_canvas_area(c, c->selection_active ? c->mask_bounds : ShortRect{0, 0, c->height, c->width});
}

// With a document open, all curves are reset first, so that only the chosen channel shapes the
// change, which goes into the pixels without an undo step. Without one, just the curve is built
// and the tables stay as they are.
void set_tone_curve_params(int16_t brightness, int16_t contrast) {
  ToneCurveState& s = tone_curve_state();
  const bool document = current_canvas != nullptr;
  if (document) reset_tone_curves();
  ToneCurve& curve = s.curves[std::clamp<int16_t>(s.channel, 0, kMasterTone)];
  curve.brightness_param = brightness;
  curve.contrast_param = contrast;
  build_contrast_brightness_curve(curve);
  if (!document) return;
  compose_tonal_tables();
  apply_tonal_tables(0);
  // The pixels hold the change now: the display must not show it a second time.
  set_tonal_tables_identity();
}
