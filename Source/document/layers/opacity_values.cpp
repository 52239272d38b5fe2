/*
 * Sets the opacity, feather, fill and stroke width of layers and shapes, whether the call comes
 * from a control, a slider or a played script. Choices live in shared globals and in
 * FloaterOpacity; the apply functions carry them into the current layer or the selection, walking
 * into groups for opacity. The value also goes to the recording sessions, once for a whole
 * selection. The handlers for single 16.16 values parse, print and describe through value_command
 * and do only the playing themselves.
 */
#include "document/layers/opacity_values.h"

#include <cstdio>
#include <vector>

#include "app/dialogs/legacy_slider.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/selected_items.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/layers/layer_attributes.h"
#include "scripts/script_text.h"
#include "document/undo/undo_shapes.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/session_script.h"
#include "selection/friskets/frisket_clearing.h"
#include "shapes/shape_geometry.h"
#include "tools/toolbox/tool_selection.h"

namespace {

// Opacity 1.0 is 0x10000, one more than 16 bits can hold, so it and everything above are stored as
// 0xFFFF. Half, 0x8000, is kept as it is, and negative values become 0.
uint16_t stored_opacity(int32_t opacity) {
  if (opacity >= 0x10000) return 0xFFFF;
  return static_cast<uint16_t>(opacity < 0 ? 0 : opacity);
}

void redraw(canvas* c, cruiser* item) { update_canvas_rect(c, item, nullptr, true, true); }

void record_value(int16_t opcode, int32_t value) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{opcode, 0, 12};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&value, 4, kScriptLongs);
}

// The scope joins the records that single layers add into one undo step. The shape record must be
// begun before the loop, since shapes met there add their snapshots to it while other layers begin
// records of their own.
void apply_to_selected(canvas* c) {
  UndoGroupScope one_step(c, kOpOpacityChange);
  begin_undo_record(c, undo_shape_attributes, kOpOpacityChange, false);
  for (cruiser* item : selected_layer_units(*c)) apply_opacity_to_item(item);
}

// One 16.16 value after the header, printed as a real number.
bool value_command(int16_t mode, ScriptSession* session, void* argument, int16_t opcode, const char* keyword,
                   double maximum, int16_t label, int32_t* value, int32_t describe_step = -1) {
  // Playing only reads the value here; the caller then tests the mode and does the work. In the
  // other modes true means that the command is finished.
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_fixed_arg(cursor, nullptr, value, 0.0, maximum) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{opcode, 0, 12};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, value, 4, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(session, value, 4, kScriptLongs) != kSessionDelivered) return false;
      char text[64];
      std::snprintf(text, sizeof text, "%s %10.5f\n", keyword, *value / 65536.0);
      script_print_line(text);
      return true;
    }
    case kScriptDescribe:
      // A positive step selects the fixed-point description, the default -1 the plain long one.
      // The upper limit is passed in 16.16, so a maximum of 50.0 becomes 3276800.
      if (describe_step > 0)
        describe_script_fixed_param(label, session_tell(session), 0, static_cast<int32_t>(maximum * 65536), describe_step, 2);
      else
        describe_script_long_param(label, session_tell(session), 0, static_cast<int32_t>(maximum * 65536));
      return session_get_bytes(session, value, 4, kScriptLongs) == kSessionDelivered;
    case kScriptPlay:
      return session_get_bytes(session, value, 4, kScriptLongs) == kSessionDelivered;
    default:
      return true;
  }
}

}  // namespace

void apply_layer_opacity(cruiser* item, int32_t opacity) {
  canvas* c = current_canvas;
  if (!item) return;
  // The control is brought in line first, even for a group or text item whose own opacity is then
  // left alone.
  if (opacity != FloaterOpacity::Instance().Value()) set_layer_opacity_control(opacity);
  if (item->kind == kind_group || item->kind == kind_text) return;
  // Shapes are left out here; their undo data is the attribute snapshot that apply_opacity_to_item
  // takes before it calls.
  if (item->kind != kind_shape && c && begin_undo_record(c, undo_layer_opacity, kOpFloatingOpacity, false)) {
    if (UndoRecord* r = newest_undo_record(c)) {
      r->second_object = item;
      // The cast keeps the bit pattern, so a full opacity of 0xFFFF is held as -1.
      r->short_values[0] = static_cast<int16_t>(item->attributes.opacity);
    }
  }
  item->attributes.opacity = stored_opacity(opacity);
  if (c) {
    redraw(c, item);
    set_document_changed(c->document_changed, true);
  }
}

// A group has no opacity set itself; the value goes to its members at any depth. For a shape the
// snapshot must precede the write, and it belongs to the record that apply_to_selected began.
void apply_opacity_to_item(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = static_cast<cruiser_group*>(item);
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) apply_opacity_to_item(cruiser::from_link(n));
    return;
  }
  if (item->kind == kind_shape) snapshot_shape_attributes(static_cast<shape*>(item));
  apply_layer_opacity(item, FloaterOpacity::Instance().Value());
}

void apply_opacity_to_one_layer(cruiser* item, int32_t opacity) {
  if (!item) return;
  apply_layer_opacity(item, opacity);
  record_value(kOpFloatingOpacity, opacity);
}

void apply_opacity_to_selected_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  apply_to_selected(c);
  record_value(kOpFloatingOpacity, FloaterOpacity::Instance().Value());
}

bool floating_opacity_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t v = 0;
  if (!value_command(mode, session, argument, kOpFloatingOpacity, "floating_opacity", 1.0, kOpacityParamLabel, &v))
    return false;
  if (mode != kScriptPlay) return true;
  // The value must be stored before apply_to_selected runs, because apply_opacity_to_item reads it
  // from there for each layer.
  FloaterOpacity::Instance().SetValueQuietly(v);
  set_layer_opacity_control(FloaterOpacity::Instance().Value());
  if (canvas* c = current_canvas) apply_to_selected(c);
  record_value(kOpFloatingOpacity, v);
  return true;
}

bool floating_feather_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t v = 0;
  if (!value_command(mode, session, argument, kOpFloatingFeather, "floating_feather", 50.0, kFeatherParamLabel, &v))
    return false;
  if (mode != kScriptPlay) return true;
  // Playing goes on without a fitting layer: one that is not a picture fails the cast and is
  // passed over, and the value is recorded all the same.
  if (canvas* c = current_canvas; c && c->current_layer)
    if (auto* p = dynamic_cast<picture*>(c->current_layer)) apply_layer_feather(p, v, true);
  record_value(kOpFloatingFeather, v);
  return true;
}

void set_feather_choice(int32_t value) {
  feather_choice = value;
  set_bound_controls_long(kControlFeather, value, true);
}

// Sub-tool 1 feathers the selected paths and records nothing here. Sub-tool 0 feathers the current
// layer, if it is an image layer, and records the value. Other sub-tools do nothing.
void apply_feather_choice() {
  if (adjuster_sub_tool() == 1) {
    path_feather_value() = feather_choice;
    feather_selected_paths();
    return;
  }
  canvas* c = current_canvas;
  if (adjuster_sub_tool() != 0 || !c || !c->current_layer || c->current_layer->kind != kind_image_layer) return;
  if (auto* p = dynamic_cast<picture*>(c->current_layer)) apply_layer_feather(p, feather_choice, true);
  record_value(kOpFloatingFeather, feather_choice);
}

uint8_t shape_fill_on = 0;

namespace {

void record_shape_fill(int16_t on) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kOpShapeFill, 0, 10};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&on, 2, kScriptWords);
}

}  // namespace

// Any value other than 0 counts as on and is recorded as 1. The shape record is begun once, before
// the loop, and each shape's snapshot comes before its flag changes; selected layers of other
// kinds are skipped.
void set_shape_fill(int16_t value) {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  begin_undo_record(c, undo_shape_attributes, kOpShapeFill, false);
  shape_fill_on = value != 0 ? 1 : 0;
  for_each_selected_layer([&](cruiser* item) {
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    if (!s) return;
    refresh_layer_object_view(s);
    snapshot_shape_attributes(s);
    if (shape_fill_on) s->flags |= kItemFilled;
    else s->flags &= ~kItemFilled;
    if (c->current_layer) redraw(c, c->current_layer);
  });
  set_bound_controls_short(kControlShapeFill, shape_fill_on, false);
  set_document_changed(c->document_changed, true);
  record_shape_fill(shape_fill_on);
  update_menu_state();
}

// The width is in 16.16, so 0x18000 is 1.5 and anything from 1/65536 up turns the stroke on, while
// 0 or less turns it off. No undo snapshot is taken here; apply_line_width_to_shape takes it
// before calling.
void apply_shape_stroke_width(cruiser* item, int32_t width) {
  if (!item) return;
  if (width != shape_line_width) set_shape_line_width_value(width);
  if (auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr) {
    refresh_layer_object_view(s);
    s->stroke_width = static_cast<uint32_t>(width);
    if (width >= 1) s->flags |= kItemStroked;
    else s->flags &= ~kItemStroked;
    update_object_bounds(s);
  }
  if (canvas* c = current_canvas) {
    redraw(c, item);
    set_document_changed(c->document_changed, true);
  }
}

void apply_line_width_to_shape(cruiser* item) {
  auto* s = item && item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s) return;
  snapshot_shape_attributes(s);
  // Passing the shared width itself keeps apply_shape_stroke_width from setting that value again
  // for every shape.
  apply_shape_stroke_width(s, shape_line_width);
}

void apply_line_width_to_selected_shapes() {
  canvas* c = current_canvas;
  if (!c) return;
  begin_undo_record(c, undo_shape_attributes, kOpShapeLineWidth, false);
  for_each_selected_layer(apply_line_width_to_shape);
  record_value(kOpShapeLineWidth, shape_line_width);
}

bool shape_fill_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t on = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "is_on", &on, 0, 1) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{kOpShapeFill, 0, 10};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, &on, 2, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(session, &on, 2, kScriptWords) != kSessionDelivered) return false;
      char text[48];
      std::snprintf(text, sizeof text, "shape_fill is_on %d\n", on);
      script_print_line(text);
      return true;
    }
    case kScriptPlay:
      if (session_get_bytes(session, &on, 2, kScriptWords) != kSessionDelivered) return false;
      // set_shape_fill records the change itself, so recording here as well would write it twice.
      set_shape_fill(on);
      return true;
    case kScriptDescribe:
      describe_script_short_param(kShapeFillParamLabel, session_tell(session), 0, 1);
      return session_get_bytes(session, &on, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

bool shape_linewidth_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t width = 0;
  // The describe step of 0x10000 / 10 is 6553, just under 0.1 in 16.16.
  if (!value_command(mode, session, argument, kOpShapeLineWidth, "shape_linewidth", 50.0, kShapeLineWidthParamLabel,
                     &width, 0x10000 / 10))
    return false;
  if (mode != kScriptPlay) return true;
  // apply_line_width_to_shape reads the shared width, so it is set before the loop. The width is
  // set and recorded even without a canvas.
  set_shape_line_width_value(width);
  if (canvas* c = current_canvas) {
    begin_undo_record(c, undo_shape_attributes, kOpShapeLineWidth, false);
    for_each_selected_layer(apply_line_width_to_shape);
  }
  record_value(kOpShapeLineWidth, width);
  return true;
}

// The slider gets the address of the global rather than a copy, so both work on the same number.
void layer_opacity_location(LegacySlider* slider) {
  if (slider) slider->value_ptr = &layer_opacity_value;
}

void feather_choice_location(LegacySlider* slider) {
  if (slider) slider->value_ptr = &feather_choice;
}

void shape_line_width_location(LegacySlider* slider) {
  if (slider) slider->value_ptr = &shape_line_width;
}

int show_layer_opacity() {
  set_bound_controls_long(kControlOpacity, layer_opacity_value, true);
  return 0;
}

int show_feather_choice() {
  set_bound_controls_long(kControlFeather, feather_choice, true);
  return 0;
}

int show_shape_line_width() {
  set_bound_controls_long(kControlShapeStrokeWidth, shape_line_width, true);
  return 0;
}

// Each name is paired with a function that gives the slider its variable and one that sends that
// variable to the bound controls, so the two must refer to the same global.
void register_layer_value_sliders() {
  register_slider_procedures("Set Floater Opacity", layer_opacity_location, show_layer_opacity);
  register_slider_procedures("Set Floater Feather", feather_choice_location, show_feather_choice);
  register_slider_procedures("Set Shape Stroke Width", shape_line_width_location, show_shape_line_width);
}
