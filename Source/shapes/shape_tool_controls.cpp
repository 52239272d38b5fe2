#include "shapes/shape_tool_controls.h"

#include "commands/control_binding.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "tools/tool_stack.h"

PenToolDefaults& pen_tool_defaults() {
  static PenToolDefaults defaults;
  return defaults;
}

void refresh_default_shape_controls() {
  const shape& prototype = default_shape();
  const int16_t tool = current_tool_id();
  bool stroked = (prototype.flags & kShapeStroke) != 0, filled = (prototype.flags & kShapeFill) != 0;
  if (tool == Vantyr::Brisal::Tools::kPenTool || tool == Vantyr::Brisal::Tools::kQuickCurveTool) {
    stroked = pen_tool_defaults().stroked != 0;
    filled = pen_tool_defaults().filled != 0;
  }
  set_bound_controls_bool(kDefaultShapeStrokeControl, stroked, false);
  set_bound_controls_bool(kDefaultShapeFillControl, filled, false);
  set_bound_controls_color(kDefaultShapeFillColorControl, prototype.fill_colour, false);
  set_bound_controls_color(kDefaultShapeStrokeColorControl, prototype.stroke_colour, false);
}
