/*
 * Routes colour and switch changes from the controls to the place the current tool draws on. Tools
 * 11 to 14 take their colours from the default shape template; the on/off switches go to that
 * template's flags for 13 and 14, but to the curve paint flags for 11 and 12. For the shape
 * editing tools a colour goes into shape_attr_params() and from there to the selected layers.
 * Setters store first, then apply, then update the bound controls, since the later steps read what
 * was stored.
 */
#include "shapes/shape_tool_controls.h"

#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_geometry.h"
#include "tools/tool_stack.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;
// Each switch owns two bits: turning one on or off changes both, while either bit alone shows it
// as on. From 0xF, stroke off leaves 0x5; a lone 0x4 still shows fill as on.
constexpr uint32_t kCurveFillBits = 0x1 | 0x4;
constexpr uint32_t kCurveStrokeBits = 0x2 | 0x8;

bool prototype_tool(int16_t tool) { return tool == 13 || tool == 14; }
bool curve_tool(int16_t tool) { return tool == 11 || tool == 12; }
bool shape_editing_tool(int16_t tool) { return (tool >= 16 && tool <= 20) || tool == 34; }

void set_prototype_flag(uint32_t flag, bool on) {
  if (on) default_shape_template().flags |= flag;
  else default_shape_template().flags &= ~flag;
}

void set_curve_bits(uint32_t bits, bool on) {
  set_curve_paint_flags(on ? (curve_paint_flags() | bits) : (curve_paint_flags() & ~bits));
}

// The selected layers take what a setter copies from the attribute record; their outlines and
// the document follow.
void apply_to_selected(void (*setter)(cruiser*)) {
  // The setter receives only the layer, so the new value must already be in shape_attr_params()
  // when this runs.
  for_each_selected_layer(setter);
  for_each_selected_layer(refresh_shape_bounds_and_view);
  // current_canvas is used without a test here; each caller returns early when it is null.
  set_document_changed(current_canvas->document_changed, true);
}

// A default switch of the current tool: the prototype's flag, or the curve tools' pair of bits.
void set_default_switch(uint32_t prototype_flag, uint32_t curve_bits, int16_t control, uint8_t on) {
  const int16_t tool = current_tool_id();
  if (prototype_tool(tool)) set_prototype_flag(prototype_flag, on != 0);
  else if (curve_tool(tool)) set_curve_bits(curve_bits, on != 0);
  set_bound_controls_bool(control, on != 0, false);
}

bool shape_colour_hooks_held = false;

void selector_changed(PackedRgb colour, bool stroke) {
  // Only this selector path honours the hold; direct calls to the setters still take effect.
  if (shape_colour_hooks_held) return;
  const int16_t tool = current_tool_id();
  // All four drawing tools share the template's colours, although 11 and 12 keep their switches
  // elsewhere.
  if (tool >= 11 && tool <= 14) {
    (stroke ? default_shape_template().stroke_colour : default_shape_template().fill_colour) = colour & kRgbMask;
    redraw_bound_controls(stroke ? kDefaultShapeStrokeColorControl : kDefaultShapeFillColorControl, false);
  } else if (shape_editing_tool(tool)) {
    if (stroke) set_selected_shapes_stroke_color(colour);
    else set_selected_shapes_fill_color(colour);
  }
}

}  // namespace

// Holds can nest: an inner one saves true and puts true back, so the hooks stay held until the
// outermost object is destroyed. They must end in reverse order of creation, as scoped objects do.
ShapeColourHooksHeld::ShapeColourHooksHeld() : was_held_(shape_colour_hooks_held) { shape_colour_hooks_held = true; }

ShapeColourHooksHeld::~ShapeColourHooksHeld() { shape_colour_hooks_held = was_held_; }

void refresh_default_switch_controls() {
  const int16_t tool = current_tool_id();
  if (prototype_tool(tool)) {
    set_bound_controls_bool(kDefaultShapeStrokeControl, (default_shape_template().flags & SHAPE_STROKE) != 0, false);
    set_bound_controls_bool(kDefaultShapeFillControl, (default_shape_template().flags & SHAPE_FILL) != 0, false);
  } else if (curve_tool(tool)) {
    set_bound_controls_bool(kDefaultShapeStrokeControl, (curve_paint_flags() & kCurveStrokeBits) != 0, false);
    set_bound_controls_bool(kDefaultShapeFillControl, (curve_paint_flags() & kCurveFillBits) != 0, false);
  }
  // The colour controls are redrawn for every tool, while the switches above change only for tools
  // 11 to 14.
  redraw_bound_controls(kDefaultShapeFillColorControl, false);
  redraw_bound_controls(kDefaultShapeStrokeColorControl, false);
}

void fill_color_selector_changed(PackedRgb colour) { selector_changed(colour, false); }

void stroke_color_selector_changed(PackedRgb colour) { selector_changed(colour, true); }

void set_selected_shapes_fill_color(PackedRgb colour) {
  // Stored before the canvas test, so the colour is kept even with no canvas; only the layer
  // changes and the control redraw are skipped then.
  shape_attr_params().fill_color = colour & kRgbMask;
  if (!current_canvas) return;
  apply_to_selected(apply_fill_color);
  redraw_bound_controls(kShapeFillColorControl, false);
}

void set_selected_shapes_stroke_color(PackedRgb colour) {
  shape_attr_params().stroke_color = colour & kRgbMask;
  if (!current_canvas) return;
  apply_to_selected(apply_stroke_color);
  redraw_bound_controls(kShapeStrokeColorControl, false);
}

PackedRgb shape_attr_fill_color() { return shape_attr_params().fill_color & kRgbMask; }

PackedRgb shape_attr_stroke_color() { return shape_attr_params().stroke_color & kRgbMask; }

void set_selected_shapes_fill_on(uint8_t on) {
  // Any nonzero argument is stored as 1.
  shape_attr_params().fill_on = on ? 1 : 0;
  if (!current_canvas) return;
  apply_to_selected(apply_fill_switch);
  set_bound_controls_bool(kShapeFillSwitchControl, shape_attr_params().fill_on != 0, false);
}

void set_selected_shapes_stroke_on(uint8_t on) {
  shape_attr_params().stroke_on = on ? 1 : 0;
  if (!current_canvas) return;
  // A stroke turned off leaves the area it covered to be drawn again.
  for_each_selected_layer(refresh_shape_view_deep);
  apply_to_selected(apply_stroke_switch);
  set_bound_controls_bool(kShapeStrokeControl, shape_attr_params().stroke_on != 0, false);
}

PackedRgb default_fill_color() { return default_shape_template().fill_colour & kRgbMask; }

PackedRgb default_stroke_color() { return default_shape_template().stroke_colour & kRgbMask; }

void set_default_fill_color(PackedRgb colour) {
  default_shape_template().fill_colour = colour & kRgbMask;
  redraw_bound_controls(kDefaultShapeFillColorControl, false);
}

void set_default_stroke_color(PackedRgb colour) {
  default_shape_template().stroke_colour = colour & kRgbMask;
  redraw_bound_controls(kDefaultShapeStrokeColorControl, false);
}

void set_default_fill_on(uint8_t on) { set_default_switch(SHAPE_FILL, kCurveFillBits, kDefaultShapeFillControl, on); }

void set_default_stroke_on(uint8_t on) {
  set_default_switch(SHAPE_STROKE, kCurveStrokeBits, kDefaultShapeStrokeControl, on);
}

// The current colour becomes the stroke and the background colour the fill, whatever the tool. The
// switches then depend on it: 13 and 14 get fill without stroke, 11 and 12 stroke without fill,
// and other tools leave them as they were.
void defaults_from_current_colors() {
  set_default_stroke_color(current_colours().current);
  set_default_fill_color(current_colours().background);
  const int16_t tool = current_tool_id();
  if (prototype_tool(tool)) {
    set_default_fill_on(1);
    set_default_stroke_on(0);
  } else if (curve_tool(tool)) {
    set_default_fill_on(0);
    set_default_stroke_on(1);
  }
}
