#include "shapes/lasso_path.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/shape_selections.h"
#include "shapes/shape_creation.h"
#include "TbxWindowRecord.h"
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

// The even-odd coverage of the closed polygon on a row (pixel centres).
void polygon_row(const std::vector<ShortPoint>& poly, int16_t y, std::vector<uint8_t>& covered) {
  std::vector<double> crossings;
  const double cy = y + 0.5;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const ShortPoint& a = poly[i];
    const ShortPoint& b = poly[(i + 1) % n];
    if ((a.v <= cy) == (b.v <= cy)) continue;
    crossings.push_back(a.h + (cy - a.v) * (b.h - a.h) / static_cast<double>(b.v - a.v));
  }
  std::sort(crossings.begin(), crossings.end());
  const int32_t width = static_cast<int32_t>(covered.size());
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
    const int32_t from = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(crossings[i] - 0.5)));
    const int32_t to = std::min<int32_t>(width, static_cast<int32_t>(std::ceil(crossings[i + 1] - 0.5)));
    for (int32_t x = from; x < to; ++x) covered[static_cast<size_t>(x)] = 1;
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
    ShortRect area{poly[0].v, poly[0].h, poly[0].v, poly[0].h};
    for (const ShortPoint& p : poly) {
      area.top = std::min(area.top, p.v), area.bottom = std::max(area.bottom, p.v);
      area.left = std::min(area.left, p.h), area.right = std::max(area.right, p.h);
    }
    area.top = std::max<int16_t>(area.top, 0), area.left = std::max<int16_t>(area.left, 0);
    area.bottom = std::min(c->height, static_cast<int16_t>(area.bottom + 1));
    area.right = std::min(c->width, static_cast<int16_t>(area.right + 1));
    begin_mask_undo(c, nullptr, kLassoUndoKind);
    make_coverage_selection(c, area, [&](int16_t y, std::vector<uint8_t>& covered) { polygon_row(poly, y, covered); },
                            s.combine_mode, false);
    end_undo_checkpoint();
  } else {
    std::vector<ShapeControlPoint> points;
    for (const ShortPoint& p : poly) points.push_back(corner_point(p.h * 65536, p.v * 65536));
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      points[i].in_control_next[0] = points[i + 1].anchor[0];
      points[i].in_control_next[1] = points[i + 1].anchor[1];
    }
    add_shape_to_canvas(c, points, true);
  }
  update_menu_state();
}

void abandon_lasso_path() {
  LassoPathState& s = lasso_path_state();
  s.points.clear();
  s.open = false;
  set_cursor_by_id(kDefaultCursorId, 0);
}
