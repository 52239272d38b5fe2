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

void draw_dot(BrslEditArea* view, FixedPoint window_point) {
  TbxWindowRecord* window = view ? view->GetToolboxWindow() : nullptr;
  if (!window) return;
  tbx_set_current_port(&window->port);
  const auto h = static_cast<int16_t>((window_point.x + 0x8000) >> 16);
  const auto v = static_cast<int16_t>((window_point.y + 0x8000) >> 16);
  tbx_move_pen_to(h, v);
  tbx_draw_line_to(h, v);
}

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
  q.frisket->points.clear();
  q.count = 0;
  q.frisket->bounds = LongRect{d.x, d.y, d.x, d.y};
  store(q, d, value, 0);
  if (TbxWindowRecord* window = view->GetToolboxWindow()) {
    tbx_set_current_port(&window->port);
    tbx_reset_pen();
    tbx_set_pen_mode(kInvertPen);
  }
  draw_dot(view, window_point);
}

void add_quick_curve_point(BrslEditArea* view, FixedPoint window_point, int32_t value, uint8_t flag) {
  QuickCurveCapture& q = quick_curve_capture();
  if (!view || !q.frisket || q.count == 0 || q.count >= kQuickCurveCapacity) return;
  FixedPoint d{};
  view->WindowFixedToDocFixed(window_point, d);
  LongRect& b = q.frisket->bounds;
  if (d.x < b.left) b.left = d.x;
  else if (d.x > b.right) b.right = d.x;
  if (d.y < b.top) b.top = d.y;
  else if (d.y > b.bottom) b.bottom = d.y;
  store(q, d, value, flag);
  draw_dot(view, window_point);
}

void mark_all_quick_curve_points() {
  QuickCurveCapture& q = quick_curve_capture();
  if (q.count > 0) std::fill(q.flags.begin(), q.flags.begin() + q.count, uint8_t{1});
}

void redraw_quick_curve_bounds(BrslEditArea* view, const LongRect& b) {
  if (!view) return;
  ShortPoint top_left{}, bottom_right{};
  view->DocFixedToWindowPoint(FixedPoint{b.left, b.top}, top_left);
  view->DocFixedToWindowPoint(FixedPoint{b.right, b.bottom}, bottom_right);
  ShortRect window{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  tbx_inset_rect(&window, -1, -1);
  view->InvalidateArea(window);
  const ShortRect doc{static_cast<int16_t>(b.top >> 16), static_cast<int16_t>(b.left >> 16),
                      static_cast<int16_t>((int64_t{b.bottom} + 0xFFFF) >> 16),
                      static_cast<int16_t>((int64_t{b.right} + 0xFFFF) >> 16)};
  if (canvas* c = view->GetCanvas()) update_canvas_rect(c, nullptr, &doc, true, true);
}
