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
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {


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
