/*
 * Records a pen stroke as document points while showing it in the window. A capture begins with
 * the first sample, which resets the count and the bounds; later samples are appended at the same
 * index in the points, values and flags, and widen the bounds. The state is one shared object, and
 * its drawn pixel links each line to the one before it. Drawing can be skipped for lack of a
 * window without affecting what is stored.
 */
#include "effects/paths/quick_curve_capture.h"

#include <algorithm>

#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kInvertPen = 10;

ShortPoint window_pixel(FixedPoint window_point) {
  // Half a pixel is added before the shift, which rounds to the nearest pixel: 10.5 is 0xA8000,
  // becomes 0xB0000 and gives 11. ShortPoint takes the vertical value first.
  return ShortPoint{static_cast<int16_t>((window_point.y + 0x8000) >> 16), static_cast<int16_t>((window_point.x + 0x8000) >> 16)};
}

// The drawing is inverted so that it shows over any picture; a fresh pen each time, as timers
// dispatched during the capture may have drawn in the same port.
bool ready_pen(BrslEditArea* view) {
  TbxWindowRecord* window = view ? view->GetToolboxWindow() : nullptr;
  if (!window) return false;
  tbx_set_current_port(&window->port);
  tbx_reset_pen();
  tbx_set_pen_mode(kInvertPen);
  return true;
}

void draw_dot(BrslEditArea* view, ShortPoint p) {
  if (!ready_pen(view)) return;
  // A line that ends where it starts inverts a single pixel.
  tbx_move_pen_to(p.h, p.v);
  tbx_draw_line_to(p.h, p.v);
}

// The line from the end of the drawn path to the sample, so that a fast drag shows a line and
// not scattered dots. Its first pixel, already inverted as the end of the path, is inverted
// again by the line and put back.
void draw_segment(BrslEditArea* view, ShortPoint from, ShortPoint to) {
  if ((from.h == to.h && from.v == to.v) || !ready_pen(view)) return;
  tbx_move_pen_to(from.h, from.v);
  tbx_draw_line_to(to.h, to.v);
  tbx_move_pen_to(from.h, from.v);
  tbx_draw_line_to(from.h, from.v);
}

// Appends at index count, which callers must keep below kQuickCurveCapacity, since values and
// flags have just that size. last_point is set before the count goes up: the first sample gives
// last_point 0 and count 1.
void store(QuickCurveCapture& q, const FixedPoint& d, int32_t value, uint8_t flag) {
  q.frisket->points.push_back(FrisketPoint{d.x, d.y});
  q.frisket->last_point = static_cast<int16_t>(q.count);
  q.values[static_cast<size_t>(q.count)] = value;
  q.flags[static_cast<size_t>(q.count)] = flag;
  ++q.count;
}

}  // namespace

QuickCurveCapture& quick_curve_capture() {
  static QuickCurveCapture capture;
  return capture;
}

bool create_quick_curve_buffers() {
  QuickCurveCapture& q = quick_curve_capture();
  // The frisket's presence marks the buffers as made, so later strokes use them again.
  if (q.frisket) return true;
  try {
    q.values.assign(kQuickCurveCapacity, 0);
    q.flags.assign(kQuickCurveCapacity, 0);
    q.frisket = new Frisket;
    q.frisket->points.reserve(kQuickCurveCapacity);
  } catch (const std::bad_alloc&) {
    q.values.clear();
    q.flags.clear();
    return false;
  }
  return true;
}

void begin_quick_curve_capture(BrslEditArea* view, FixedPoint window_point, int32_t value, uint8_t) {
  if (!view || !create_quick_curve_buffers()) return;
  QuickCurveCapture& q = quick_curve_capture();
  FixedPoint d{};
  view->WindowFixedToDocFixed(window_point, d);
  select_frisket(q.frisket);
  // Clearing a vector keeps its capacity, so the reserved room serves this stroke as well.
  q.frisket->points.clear();
  q.count = 0;
  // The box starts with no extent at the first sample. Its left is therefore never beyond its
  // right, and a later point can widen at most one side per axis.
  q.frisket->bounds = LongRect{d.x, d.y, d.x, d.y};
  store(q, d, value, 0);
  q.drawn = window_pixel(window_point);
  draw_dot(view, q.drawn);
}

void add_quick_curve_point(BrslEditArea* view, FixedPoint window_point, int32_t value, uint8_t flag) {
  QuickCurveCapture& q = quick_curve_capture();
  // A count of 0 means that no capture has begun; a full buffer drops the sample without drawing
  // it.
  if (!view || !q.frisket || q.count == 0 || q.count >= kQuickCurveCapacity) return;
  FixedPoint d{};
  view->WindowFixedToDocFixed(window_point, d);
  LongRect& b = q.frisket->bounds;
  if (d.x < b.left) b.left = d.x;
  else if (d.x > b.right) b.right = d.x;
  if (d.y < b.top) b.top = d.y;
  else if (d.y > b.bottom) b.bottom = d.y;
  store(q, d, value, flag);
  const ShortPoint p = window_pixel(window_point);
  draw_segment(view, q.drawn, p);
  q.drawn = p;
}

void draw_quick_curve_ahead(BrslEditArea* view, FixedPoint window_point, bool shown) {
  QuickCurveCapture& q = quick_curve_capture();
  if (!view || !q.frisket || q.count == 0) return;
  const ShortPoint p = window_pixel(window_point);
  if (!shown) draw_segment(view, q.drawn, p);
  // No sample is stored, but the next line starts from here, so the stretch already visible is not
  // inverted a second time.
  q.drawn = p;
}

void mark_all_quick_curve_points() {
  QuickCurveCapture& q = quick_curve_capture();
  // Only the entries in use are marked; the vector itself is always of full capacity.
  if (q.count > 0) std::fill(q.flags.begin(), q.flags.begin() + q.count, uint8_t{1});
}

void redraw_quick_curve_bounds(BrslEditArea* view, const LongRect& b) {
  if (!view) return;
  ShortPoint top_left{}, bottom_right{};
  view->DocFixedToWindowPoint(FixedPoint{b.left, b.top}, top_left);
  view->DocFixedToWindowPoint(FixedPoint{b.right, b.bottom}, bottom_right);
  ShortRect window{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  // A negative inset widens the rectangle by a pixel on each side.
  tbx_inset_rect(&window, -1, -1);
  view->InvalidateArea(window);
  // Top and left round down, bottom and right round up, so partly covered pixels are included: 2.5
  // gives 3, while exactly 2 stays 2. The sum is made in 64 bits because it could overflow near
  // the largest 32-bit value.
  const ShortRect doc{static_cast<int16_t>(b.top >> 16), static_cast<int16_t>(b.left >> 16),
                      static_cast<int16_t>((int64_t{b.bottom} + 0xFFFF) >> 16),
                      static_cast<int16_t>((int64_t{b.right} + 0xFFFF) >> 16)};
  if (canvas* c = view->GetCanvas()) update_canvas_rect(c, nullptr, &doc, true, true);
}
