#include "document/layers/new_shapes.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/shape_drag_outline.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_readouts.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tools/tool.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

namespace {

// The cross the pointer shows while a new shape is dragged out.
constexpr int32_t kShapeDragCursor = 2;

int16_t shape_code_for_tool(int16_t tool) {
  namespace T = Vantyr::Brisal::Tools;
  if (tool == T::kRectShapeTool) return kShapeCodeRectangle;
  if (tool == T::kOvalShapeTool) return kShapeCodeOval;
  return 0;
}

}  // namespace

int16_t track_new_shape(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t tool) {
  canvas* c = point.doc;
  if (!c || !point.port || !point.view) return 0;
  BrslEditArea* view = point.view;
  const int16_t code = shape_code_for_tool(tool);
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
    if (!released) show_layer_geometry_in_info(ShortPoint{r.top, r.left}, ShortPoint{r.bottom, r.right}, true);
  });
  // A click, or a drag too small to hold a shape, only leaves the layers deselected.
  if (r.bottom - r.top < 2 && r.right - r.left < 2) {
    deselect_layers(c, true);
    update_selected_layers_bounds(true);
    set_cursor_by_id(-1, 1);
    return 0;
  }
  // Undoing the shape chooses again the layer that was chosen before it, not the canvas that the
  // deselection leaves chosen.
  cruiser* chosen_before = c->current_layer;
  select_none(c);
  deselect_layers(c, true);
  shape* s = create_shape_from_defaults(c, &r, code, code ? 4 : 0, -1);
  if (!s) {
    update_menu_state();
    error_alert(kShapeNotMadeAlert);
    set_cursor_by_id(-1, 1);
    return 0;
  }
  update_object_bounds(s);
  orient_shape_contours(s, 1);
  record_make_shape(code, r, 0);
  insert_new_shape(c, s, chosen_before);
  set_cursor_by_id(-1, 1);
  return 0;
}
