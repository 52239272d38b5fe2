#include "shapes/lasso_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/paths/quick_curve_capture.h"
#include "selection/commands/select_all.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/trace_frisket.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "shapes/quick_curve_fitting.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_geometry.h"
#include "TbxWindowRecord.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kLassoUndoKind = 252;

ShortPoint doc_point(const Vantyr::Brisal::Tools::DocMousePoint& p) {
  return ShortPoint{static_cast<int16_t>(p.doc_v), static_cast<int16_t>(p.doc_h)};
}

void add_point(ShortPoint p) {
  std::vector<ShortPoint>& points = lasso_path_state().points;
  if (!points.empty() && points.back().h == p.h && points.back().v == p.v) return;
  points.push_back(p);
}

// The outline becomes a frisket traced through the trace frisket, combined with the selection
// and recorded, so that a script replays the same selection.
void select_traced_outline(canvas* c, const std::vector<ShortPoint>& poly, int16_t combine) {
  if (combine == kCombineSubtract && !canvas_has_selection(c, nullptr)) return;
  // Made at start-up; a program part run without it (a test) makes it here.
  if (!trace_frisket().frisket && !init_frisket_tracing()) return;
  reset_trace_frisket();
  for (const ShortPoint& p : poly) add_trace_point(p.h * 65536, p.v * 65536);
  add_trace_point(poly[0].h * 65536, poly[0].v * 65536);
  Frisket* f = duplicate_frisket(*trace_frisket().frisket);
  if (!f) return;
  compute_frisket_bounds(f);
  begin_selection_undo(c, kLassoUndoKind);
  record_incremental_frisket_selection(f, combine, antialias_enabled() ? 1 : 0, true);
  combine_frisket_with_selection(c, f, combine);
  end_undo_checkpoint();
}

// The fitted shape of a freehand or straight-line path (document pixels), thinned first,
// committed, recorded and made the current, selected layer.
void make_quick_curve(canvas* c, BrslEditArea* view, const std::vector<std::pair<double, double>>& poly,
                      bool straight_line) {
  // Straight-line mode gives a polygon of corners.
  std::vector<int32_t> xy(2 * poly.size()), values(poly.size(), 0);
  std::vector<uint8_t> corners(poly.size(), straight_line ? 1 : 0);
  for (size_t i = 0; i < poly.size(); ++i) {
    xy[2 * i] = static_cast<int32_t>(std::lround(poly[i].first * 65536.0));
    xy[2 * i + 1] = static_cast<int32_t>(std::lround(poly[i].second * 65536.0));
  }
  auto* points = reinterpret_cast<int32_t(*)[2]>(xy.data());
  int32_t n = thin_quick_curve_samples(points, values.data(), corners.data(), static_cast<int32_t>(poly.size()));
  std::vector<QuickCurveSample> samples(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    samples[i].x = points[i][0] / 65536.0;
    samples[i].y = points[i][1] / 65536.0;
    samples[i].pressure = values[i] / 65536.0;
    samples[i].corner = corners[i];
    if (i + 1 < n) samples[i].weight = std::hypot((points[i + 1][0] - points[i][0]) / 65536.0, (points[i + 1][1] - points[i][1]) / 65536.0);
  }
  // A freehand stroke that ends within 4 screen pixels of its start (both ways) closes.
  bool closed = false;
  if (!straight_line && n > 1 && view) {
    const double reach = 4.0 * view->InverseZoom() / 65536.0;
    if (std::fabs(samples[n - 1].x - samples[0].x) < reach && std::fabs(samples[n - 1].y - samples[0].y) < reach) {
      --n;
      samples[n].x = samples[0].x, samples[n].y = samples[0].y;
      samples[n].pressure = samples[0].pressure, samples[n].corner = samples[0].corner;
      closed = true;
    }
  }
  if (shape* curve = fit_quick_curve(c, samples, n, closed)) {
    if (shape* made = commit_quick_curve(curve, nullptr, 0, LongPoint{})) {
      record_quick_curve_data(made);
      c->set_current_layer(made);
      made->selected = 1;
      refresh_layer_object_view(made);
    }
  }
}

}  // namespace

LassoPathState& lasso_path_state() {
  static LassoPathState state;
  return state;
}

int32_t pack_lasso_point(ShortPoint p) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.v)) << 16) | static_cast<uint16_t>(p.h));
}

ShortPoint unpack_lasso_point(int32_t packed) {
  return ShortPoint{static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16), static_cast<int16_t>(packed & 0xFFFF)};
}

void set_lasso_combine_mode(int16_t mode) {
  if (mode >= 0 && mode <= 2) lasso_path_state().combine_mode = mode;
}

void begin_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point) {
  LassoPathState& s = lasso_path_state();
  s.points.clear();
  s.open = true;
  add_point(doc_point(point));
}

int32_t track_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point, bool& straight_line) {
  LassoPathState& s = lasso_path_state();
  ShortPoint last = doc_point(point);
  if (!point.port || !point.view) return pack_lasso_point(last);
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  int16_t state = 0;
  uint32_t modifiers = 0;
  // The release stays queued: the tool's own mouse-up decides what the release does.
  for (;;) {
    wait_for_mouse_change_timed(&point.port->port, kLeaveMouseUpQueued, 0, &at, &modifiers, &state);
    last = point.view->WindowPointToDoc(at);
    if (state == kMouseReleased) break;
    if (!straight_line && s.open) add_point(last);
  }
  if (s.open) add_point(last);
  return pack_lasso_point(last);
}

int32_t thin_quick_curve_samples(int32_t (*points)[2], int32_t* values, uint8_t* corners, int32_t count) {
  constexpr int32_t kSixteenth = 4096;
  auto remove = [&](int32_t at) {
    for (int32_t k = at; k + 1 < count; ++k) {
      points[k][0] = points[k + 1][0], points[k][1] = points[k + 1][1];
      values[k] = values[k + 1];
      corners[k] = corners[k + 1];
    }
    --count;
  };
  for (int32_t i = 0; i < count;) {
    if (i + 1 < count && std::abs(points[i + 1][0] - points[i][0]) <= kSixteenth &&
        std::abs(points[i + 1][1] - points[i][1]) <= kSixteenth) {
      if (corners[i]) corners[i + 1] = corners[i];
      remove(i);
      continue;
    }
    ++i;
  }
  for (int32_t j = 0; j < count - 2;) {
    const int32_t a = tbx_fixed_mul(points[j + 1][0] - points[j][0], points[j + 2][1] - points[j + 1][1]);
    const int32_t b = tbx_fixed_mul(points[j + 1][1] - points[j][1], points[j + 2][0] - points[j + 1][0]);
    if (a == b) {
      remove(j + 1);
      continue;
    }
    ++j;
  }
  return count;
}

void finish_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point, bool straight_line) {
  LassoPathState& s = lasso_path_state();
  const std::vector<ShortPoint> poly = s.points;
  s.points.clear();
  s.open = false;
  set_cursor_by_id(kDefaultCursorId, 0);
  canvas* c = point.doc;
  if (!c || poly.size() < (straight_line ? 3u : 4u)) {
    update_menu_state();
    return;
  }
  const int16_t tool = current_tool_id();
  if (tool == Vantyr::Brisal::Tools::kLassoTool || tool == Vantyr::Brisal::Tools::kPolygonSelectionTool) {
    select_traced_outline(c, poly, s.combine_mode);
  } else {
    std::vector<std::pair<double, double>> points;
    for (const ShortPoint& p : poly) points.emplace_back(p.h, p.v);
    make_quick_curve(c, point.view, points, straight_line);
  }
  update_menu_state();
}

void draw_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point) {
  BrslEditArea* view = point.view;
  canvas* c = point.doc;
  if (!point.port || !view || !c) return;
  auto fixed = [](ShortPoint p) { return FixedPoint{p.h * 65536, p.v * 65536}; };
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  begin_quick_curve_capture(view, fixed(at), 0, 0);
  int16_t state = 0;
  uint32_t modifiers = 0;
  // The release stays queued: the tool's own mouse-up decides what the release does.
  do {
    wait_for_mouse_change_timed(&point.port->port, kLeaveMouseUpQueued, 0, &at, &modifiers, &state);
    add_quick_curve_point(view, fixed(at), 0, 0);
  } while (state != kMouseReleased);
  // The dots were drawn with an inverting pen; the window's pen goes back to its plain state.
  tbx_set_current_port(&point.port->port);
  tbx_reset_pen();
  QuickCurveCapture& q = quick_curve_capture();
  if (!q.frisket || q.count == 0) return;
  redraw_quick_curve_bounds(view, q.frisket->bounds);
  std::vector<std::pair<double, double>> poly;
  for (int32_t i = 0; i < q.count; ++i) {
    const FrisketPoint& p = q.frisket->points[static_cast<size_t>(i)];
    const std::pair<double, double> d{p.h / 65536.0, p.v / 65536.0};
    if (poly.empty() || poly.back() != d) poly.push_back(d);
  }
  // The samples are taken: the next stroke starts a capture of its own.
  q.count = 0;
  q.frisket->points.clear();
  set_cursor_by_id(kDefaultCursorId, 0);
  if (poly.size() >= 4) make_quick_curve(c, view, poly, false);
  update_menu_state();
}

void abandon_lasso_path() {
  LassoPathState& s = lasso_path_state();
  s.points.clear();
  s.open = false;
  set_cursor_by_id(kDefaultCursorId, 0);
}
