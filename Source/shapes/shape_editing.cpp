#include "shapes/shape_editing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/new_shapes.h"
#include "document/layers/layer_search.h"
#include "document/layers/shape_drag_outline.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "effects/shape_point_offsets.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "shapes/corner_point_drag.h"
#include "shapes/direct_selection.h"
#include "shapes/scissors_cut.h"
#include "shapes/point_clicks.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_hit_testing.h"
#include "shapes/shape_records.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// The cross the pointer shows while a new shape is dragged out.
constexpr int32_t kShapeDragCursor = 2;


}  // namespace

shape* shape_under_point(canvas* c, int32_t doc_h, int32_t doc_v) {
  const FixedPoint at{doc_h * 65536 + 0x8000, doc_v * 65536 + 0x8000};
  return dynamic_cast<shape*>(find_layer_of_kind(c, kind_shape, &at));
}

void shape_tool_cursor(DocMousePoint& point) {
  set_cursor_by_id(shape_under_point(point.doc, point.doc_h, point.doc_v) ? kShapeCursor : kShapeToolCrossCursor, 0);
}

void shape_command_click(DocMousePoint& point) { direct_selection_mouse_down(point); }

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
  if (tool_id == T::kScissorsTool) scissors_tool_mouse_down(point);
}

bool new_shape_mouse_down(DocMousePoint& point, int16_t kind) {
  canvas* c = point.doc;
  if (!c || !point.port || !point.view) return false;
  BrslEditArea* view = point.view;
  const bool oval = kind == Vantyr::Brisal::Tools::kOvalShapeTool;
  const int16_t code = oval ? kShapeCodeOval : kShapeCodeRectangle;
  set_cursor_by_id(kShapeDragCursor, 1);
  shape_drag_outline().showing = 0;
  // A window pixel covers more than one document pixel below 100 %: the outline's far edges
  // grow by that much so that the shape covers what the pointer did.
  const int32_t inverse_zoom = view->InverseZoom();
  const auto pen = static_cast<int16_t>(inverse_zoom > 0x10000 ? (inverse_zoom + 0x8000) >> 16 : 1);
  auto in_canvas = [&](ShortPoint window_point) {
    if (guides_snap(c)) snap_point_to_guides(c, &window_point);
    const ShortPoint d = view->WindowPointToDoc(window_point);
    return ShortPoint{static_cast<int16_t>(std::clamp<int32_t>(d.v, 0, std::max(c->height - pen, 0))),
                      static_cast<int16_t>(std::clamp<int32_t>(d.h, 0, std::max(c->width - pen, 0)))};
  };
  const ShortPoint start = in_canvas(press_window_point(point));
  ShortRect r = rect_between(start, start);
  follow_view_drag(point, [&](ShortPoint at, bool released) {
    if (!released) {
      r = rect_between(start, in_canvas(at));
      r.right = static_cast<int16_t>(r.right + pen);
      r.bottom = static_cast<int16_t>(r.bottom + pen);
    }
    draw_shape_drag_outline(view, r, released, code);
  });
  // A click, or a drag too small to hold a shape, only leaves the layers deselected.
  if (r.bottom - r.top < 2 && r.right - r.left < 2) {
    deselect_layers(c, true);
    set_cursor_by_id(-1, 1);
    return false;
  }
  select_none(c);
  deselect_layers(c, true);
  shape* s = create_shape_from_defaults(c, &r, code, 4, -1);
  if (!s) {
    update_menu_state();
    error_alert(kShapeNotMadeAlert);
    set_cursor_by_id(-1, 1);
    return false;
  }
  update_object_bounds(s);
  orient_shape_contours(s, 1);
  record_make_shape(code, r, 0);
  insert_new_shape(c, s);
  set_cursor_by_id(-1, 1);
  return false;
}
