#include "shapes/lasso_path.h"

#include <algorithm>
#include <cmath>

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

// The fitted shape of a freehand or straight-line path (document pixels), committed, recorded
// and made the current, selected layer.
void make_quick_curve(canvas* c, const std::vector<std::pair<double, double>>& poly, bool straight_line) {
  std::vector<QuickCurveSample> samples(poly.size() + 1);
  for (size_t i = 0; i < poly.size(); ++i) {
    samples[i].x = poly[i].first;
    samples[i].y = poly[i].second;
    samples[i].corner = straight_line ? 1 : 0;
    if (i + 1 < poly.size())
      samples[i].weight = std::hypot(poly[i + 1].first - poly[i].first, poly[i + 1].second - poly[i].second);
  }
  if (shape* curve = fit_quick_curve(c, samples, static_cast<int32_t>(poly.size()), false)) {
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
    // The samples of the fit: straight-line mode gives a polygon of corners.
    std::vector<std::pair<double, double>> points;
    for (const ShortPoint& p : poly) points.emplace_back(p.h, p.v);
    make_quick_curve(c, points, straight_line);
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
  if (poly.size() >= 4) make_quick_curve(c, poly, false);
  update_menu_state();
}

void abandon_lasso_path() {
  LassoPathState& s = lasso_path_state();
  s.points.clear();
  s.open = false;
  set_cursor_by_id(kDefaultCursorId, 0);
}
