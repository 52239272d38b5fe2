/*
 * Routes presses and cursor requests of the shape and path tools to the code that handles them.
 * Apart from the hit test and the choice of cursor it holds no logic or state of its own: the tool
 * id decides which handler receives the mouse point.
 */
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
#include "shapes/direct_selection.h"
#include "shapes/pen_tool.h"
#include "shapes/scissors_cut.h"
#include "shapes/point_clicks.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_hit_testing.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

shape* shape_under_point(canvas* c, int32_t doc_h, int32_t doc_v) {
  // Half a pixel is added so that the test is made at the pixel's centre: pixel 10 becomes 688128,
  // or 10.5 in 16.16.
  const FixedPoint at{doc_h * 65536 + 0x8000, doc_v * 65536 + 0x8000};
  return dynamic_cast<shape*>(find_layer_of_kind(c, kind_shape, &at));
}

int16_t shape_edit_cursor(DocMousePoint& point) {
  const int16_t tool = current_tool_id();
  // The pen and quick curve tools return early because pen_hover_cursor chooses their cursor; the
  // hit test below serves the other tools.
  if (tool == Vantyr::Brisal::Tools::kPenTool || tool == Vantyr::Brisal::Tools::kQuickCurveTool)
    return pen_hover_cursor(point);
  const int16_t cursor = shape_under_point(point.doc, point.doc_h, point.doc_v) ? kShapeCursor : kShapeToolCrossCursor;
  set_cursor_by_id(cursor, 0);
  return cursor;
}

void shape_command_click(DocMousePoint& point) { direct_selection_mouse_down(point); }

// Exactly one handler gets the press, and an id that matches none of the four tools does nothing.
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
