/*
 * Carries the attribute dialog's values into the prototype for new shapes and handles clicks on
 * the two colour buttons. apply_default_shape_attributes writes the parameters both to the live
 * prototype and to the preference record, then stores the record, so the two have to be changed
 * together. The buttons share swatch_click, which leads a quick second click to
 * give_default_colours_to_selected_shapes; that opens the undo step, runs a per-layer procedure
 * and writes the script record. The per-layer procedures read their colours from the same
 * prototype.
 */
#include "shapes/default_shape_attributes.h"

#include "app/files/preferences.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attr_scripts.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_tool_controls.h"
#include "tbx_event.h"
#include "tools/tool_stack.h"

namespace {

// One switch covers open and closed curves together, so fill is 0x5 and stroke 0xA; the
// large-marker bit 0x10 lies in neither and survives a change.
constexpr uint32_t kCurveFillBits = 0x1 | 0x4;
constexpr uint32_t kCurveStrokeBits = 0x2 | 0x8;

// Each button keeps its own time, so a click on one followed quickly by a click on the other is
// not taken for a double click.
uint32_t stroke_swatch_last_click = 0;
uint32_t fill_swatch_last_click = 0;

void set_bits(uint32_t& word, uint32_t bits, bool on) {
  if (on) word |= bits;
  else word &= ~bits;
}

// A switch of the defaults: the prototype's flag under the rectangle and oval tools, the curve
// bits under the pen and quick-curve tools; the control shows it under every tool.
void apply_default_switch(int16_t tool, uint32_t flag, uint32_t curve_bits, bool on, int16_t control) {
  // Under other tools neither the prototype's flag nor the curve bits change; the control alone is
  // updated.
  if (tool == 13 || tool == 14) {
    set_bits(default_shape_template().flags, flag, on);
  } else if (tool == 11 || tool == 12) {
    uint32_t bits = curve_paint_flags();
    set_bits(bits, curve_bits, on);
    set_curve_paint_flags(bits);
  }
  set_bound_controls_bool(control, on, false);
}

shape* shape_item(cruiser* item) { return item && item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr; }

void redraw_item(cruiser* item) {
  if (!current_canvas) return;
  update_canvas_rect(current_canvas, item, nullptr, true, true);
  set_document_changed(current_canvas->document_changed, true);
}

// A second click within the double-click time gives the selected shapes the default colours.
int32_t swatch_click(uint32_t& last_click, bool stroke) {
  const uint32_t now = tbx_ticks_since_start();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000005
  // is 21 ticks.
  if (now - last_click < tbx_double_click_ticks()) give_default_colours_to_selected_shapes(stroke);
  last_click = now;
  return 1;
}

}  // namespace

void apply_default_shape_attributes() {
  const ShapeAttributeParams& p = shape_attr_params();
  ShapePreferenceRecord& r = shape_preference_record();
  shape& prototype = default_shape_template();
  const int16_t tool = current_tool_id();
  apply_default_switch(tool, SHAPE_FILL, kCurveFillBits, p.fill_on != 0, kDefaultShapeFillControl);
  apply_default_switch(tool, SHAPE_STROKE, kCurveStrokeBits, p.stroke_on != 0, kDefaultShapeStrokeControl);
  set_bits(prototype.flags, SHAPE_EVEN_ODD, p.even_odd != 0);
  // Taken after the switches and the fill rule, so under the pen tools the record keeps the
  // prototype's earlier fill and stroke flags.
  r.flags = prototype.flags;
  r.value24 = static_cast<int32_t>(p.fill_color);
  r.value28 = static_cast<int32_t>(p.stroke_color);
  prototype.fill_colour = p.fill_color;
  prototype.stroke_colour = p.stroke_color;
  // The working colours follow: the background is the fill, the current colour the stroke.
  set_both_colors(p.stroke_color, p.fill_color);
  set_shape_fill_opacity(prototype, p.fill_opacity);
  set_shape_stroke_opacity(prototype, p.stroke_opacity);
  r.opacity32 = p.fill_opacity;
  r.opacity36 = p.stroke_opacity;
  r.value50 = static_cast<int16_t>(p.cap);
  r.value52 = static_cast<int16_t>(p.join);
  // Cap in the low four bits, join above them: cap 1 with join 2 gives 33 (0x21). A cap of 16 or
  // more would run into the join.
  shape_cap_join(prototype) = static_cast<uint8_t>(p.cap + 16 * p.join);
  r.fixed40 = p.miter_limit;
  shape_miter_limit(prototype) = static_cast<uint32_t>(p.miter_limit);
  r.fixed44 = p.stroke_width;
  prototype.stroke_width = static_cast<uint32_t>(p.stroke_width);
  // Rounds 16.16 to the nearest whole number: 1.5 (0x18000) becomes 2 and 1.25 (0x14000) becomes
  // 1.
  const auto flatness = static_cast<int16_t>((p.flatness + 0x8000) >> 16);
  r.value48 = flatness;
  shape_flatness(prototype) = flatness;
  redraw_bound_controls(kDefaultShapeFillColorControl, false);
  redraw_bound_controls(kDefaultShapeStrokeColorControl, false);
  store_preference_resource(kShapePreferenceType, kShapePreferenceId, &r, static_cast<int32_t>(sizeof r));
}

int32_t stroke_swatch_click() { return swatch_click(stroke_swatch_last_click, true); }

int32_t fill_swatch_click() { return swatch_click(fill_swatch_last_click, false); }

void apply_default_colors_to_shape(cruiser* item) {
  shape* s = shape_item(item);
  if (!s) return;
  // The snapshot has to precede the assignments, or undo would keep the new colours.
  snapshot_shape_attributes(s);
  s->fill_colour = default_shape_template().fill_colour;
  s->stroke_colour = default_shape_template().stroke_colour;
  if (s->flags & SHAPE_STROKE) redraw_item(s);
}

void apply_default_fill_color_to_shape(cruiser* item) {
  shape* s = shape_item(item);
  if (!s) return;
  snapshot_shape_attributes(s);
  s->fill_colour = default_shape_template().fill_colour;
  if (s->flags & SHAPE_FILL) redraw_item(s);
}

void give_default_colours_to_selected_shapes(bool stroke) {
  begin_layer_list_undo(stroke ? kShapeStrokeColorOpcode : kShapeFillColorOpcode, nullptr);
  for_each_selected_layer(stroke ? apply_default_colors_to_shape : apply_default_fill_color_to_shape);
  if (stroke) record_shape_stroke_color();
  else record_shape_fill_color();
}
