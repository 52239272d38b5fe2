#include "shapes/shape_editing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "document/layers/layer_search.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "effects/shape_point_offsets.h"
#include "shapes/corner_point_drag.h"
#include "shapes/point_clicks.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_hit_testing.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {


std::vector<ShapeControlPoint> points_of(const shape& s) {
  const ShapeControlPoint* p = shape_points(s);
  return p ? std::vector<ShapeControlPoint>(p, p + s.point_count) : std::vector<ShapeControlPoint>{};
}

// The index of the anchor within the shape preferences' reach of the point, or -1.
int32_t anchor_near(const shape& s, int32_t doc_h, int32_t doc_v) {
  const std::vector<ShapeControlPoint> points = points_of(s);
  const double reach = shape_preferences().reach / 65536.0;
  int32_t best = -1;
  double best_distance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < points.size(); ++i) {
    const double d = std::hypot(points[i].anchor[0] / 65536.0 - doc_h, points[i].anchor[1] / 65536.0 - doc_v);
    if (d <= reach && d < best_distance) best = static_cast<int32_t>(i), best_distance = d;
  }
  return best;
}

// Follows the pointer from the press to the release; the distance it went in document pixels.
ShortPoint drag_distance(DocMousePoint& point) {
  if (!point.port || !point.view) return ShortPoint{};
  const ShortPoint start = press_window_point(point);
  const ShortPoint end = follow_view_drag(point);
  const ShortPoint a = point.view->WindowPointToDoc(start), b = point.view->WindowPointToDoc(end);
  return ShortPoint{static_cast<int16_t>(b.v - a.v), static_cast<int16_t>(b.h - a.h)};
}

void move_item(canvas* c, cruiser* item, ShortPoint by) {
  if (!item || (by.h == 0 && by.v == 0)) return;
  offset_shape_points(item, by.h * 65536, by.v * 65536);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
}

}  // namespace

shape* shape_under_point(canvas* c, int32_t doc_h, int32_t doc_v) {
  const FixedPoint at{doc_h * 65536 + 0x8000, doc_v * 65536 + 0x8000};
  return dynamic_cast<shape*>(find_layer_of_kind(c, kind_shape, &at));
}

void shape_tool_cursor(DocMousePoint& point) {
  set_cursor_by_id(shape_under_point(point.doc, point.doc_h, point.doc_v) ? kShapeCursor : kShapeToolCrossCursor, 0);
}

void shape_command_click(DocMousePoint& point) {
  canvas* c = point.doc;
  shape* s = shape_under_point(c, point.doc_h, point.doc_v);
  if (!s) return;
  c->set_current_layer(s);
  move_item(c, s, drag_distance(point));
}

void shape_selection_command_click(DocMousePoint& point) {
  canvas* c = point.doc;
  shape* s = shape_under_point(c, point.doc_h, point.doc_v);
  if (!s) return;
  cruiser* whole = s;
  if (cruiser* group = find_layer_parent_group(*c, s); group && group != c && group->kind == kind_group) whole = group;
  c->set_current_layer(whole);
  const ShortPoint by = drag_distance(point);
  if (whole == s) {
    move_item(c, s, by);
    return;
  }
  auto* g = dynamic_cast<cruiser_group*>(whole);
  for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next) move_item(c, cruiser::from_link(n), by);
}

void path_point_mouse_down(DocMousePoint& point, int16_t tool_id) {
  namespace T = Vantyr::Brisal::Tools;
  if (tool_id == T::kCornerPointTool) {
    corner_point_tool_mouse_down(point);
    return;
  }
  if (tool_id == T::kRemovePointTool) {
    remove_point_tool_mouse_down(point);
    return;
  }
  if (tool_id == T::kAddPointTool) {
    add_point_tool_mouse_down(point);
    return;
  }
  if (point.modifiers & T::kToolModifierCommand) {
    shape_command_click(point);
    return;
  }
  canvas* c = point.doc;
  shape* s = shape_under_point(c, point.doc_h, point.doc_v);
  if (!s) return;
  std::vector<ShapeControlPoint> points = points_of(*s);
  bool open = (s->flags & kShapeOpen) != 0;
  const int32_t anchor = anchor_near(*s, point.doc_h, point.doc_v);
  switch (tool_id) {
    case T::kScissorsTool:
      if (anchor < 0 || open) return;
      // The closed path opens at the point: it becomes the first and, repeated, the last.
      std::rotate(points.begin(), points.begin() + anchor, points.end());
      points.push_back(corner_point(points.front().anchor[0], points.front().anchor[1]));
      open = true;
      break;
    default:
      return;
  }
  set_shape_points(s, points, open);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
}
