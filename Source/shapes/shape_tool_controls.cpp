#include "shapes/shape_tool_controls.h"

#include "commands/control_binding.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes.h"
#include "tools/tool_stack.h"

namespace {

bool shape_drawing_tool(int16_t tool) { return tool >= 11 && tool <= 14; }
bool shape_selection_tool(int16_t tool) { return (tool >= 16 && tool <= 20) || tool == 34; }

// A selected item takes the colour: a shape itself, a group through every shape it holds.
void colour_shapes(canvas* c, cruiser* item, bool stroke, uint32_t colour) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* group = static_cast<cruiser_group*>(item);
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      colour_shapes(c, cruiser::from_link(n), stroke, colour);
    return;
  }
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  uint32_t& target = stroke ? s->stroke_colour : s->fill_colour;
  if (target == colour) return;
  target = colour;
  update_canvas_rect(c, s, nullptr, true, true);
  set_document_changed(c->document_changed, true);
}

void shape_color_changed(uint32_t colour, bool stroke) {
  const int16_t tool = current_tool_id();
  if (shape_drawing_tool(tool)) {
    (stroke ? default_shape_template().stroke_colour : default_shape_template().fill_colour) = colour;
    redraw_bound_controls(stroke ? kDefaultShapeStrokeColorControl : kDefaultShapeFillColorControl, false);
    return;
  }
  canvas* c = current_canvas;
  if (!shape_selection_tool(tool) || !c) return;
  (stroke ? shape_attr_params().stroke_color : shape_attr_params().fill_color) = colour;
  c->collect_selected();
  const std::vector<cruiser*> items = c->selected_items;
  for (cruiser* item : items) colour_shapes(c, item, stroke, colour);
  redraw_bound_controls(stroke ? kShapeStrokeColorControl : kShapeFillColorControl, false);
}

}  // namespace

PenToolDefaults& pen_tool_defaults() {
  static PenToolDefaults defaults;
  return defaults;
}

void refresh_default_shape_controls() {
  const shape& prototype = default_shape_template();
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

void shape_stroke_color_changed(uint32_t colour) { shape_color_changed(colour, true); }

void shape_fill_color_changed(uint32_t colour) { shape_color_changed(colour, false); }
