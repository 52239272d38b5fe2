/*
 * Runs the modal dialog that edits the paint attributes of the selected shapes or, in defaults
 * mode, those of new shapes. The values lie in shape_attr_params() with their uniform flags, and
 * the rest in one static state, so only one dialog can run at a time. In selection mode an undo
 * step is begun first, most controls then change the record and the shapes at once, and Cancel
 * undoes that step. In defaults mode OK hands the record to the defaults. While the dialog is open
 * the colour palette is bound to the two swatches, and closing releases it again.
 */
#include "shapes/shape_attributes_dialog.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_dialog_fields.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_redo.h"
#include "files/text_truncation.h"
#include "selection/channel_list.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/default_shape_attributes.h"
#include "shapes/shape_attr_scripts.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_tool_controls.h"
#include "TbxEventRecord.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "tools/tool_stack.h"

namespace {

constexpr int16_t kOk = 1, kCancel = 2;
// Dialog item numbers. Caps take items 6 to 8, joins 9 to 11 and fill rules 17 and 18, each group
// in a row, so that a button's value is its item number minus the first of its group.
constexpr int16_t kStrokeSwatch = 3, kStrokeCheck = 4, kStrokeOpacity = 5, kFirstCap = 6, kFirstJoin = 9;
constexpr int16_t kStrokeWidth = 12, kMiterLimit = 13, kFillSwatch = 14, kFillCheck = 15, kFillOpacity = 16;
constexpr int16_t kFirstFillRule = 17, kFlatness = 19, kNameField = 20, kMakeDefaults = 21;
constexpr int16_t kMessageList = 1, kSliderTitleList = 2;
constexpr int16_t kMixedNameItem = 6, kStrokePromptItem = 535, kFillPromptItem = 538;
constexpr int16_t kDefaultsTitleItem = 555, kSelectionTitleItem = 556;
constexpr int16_t kFirstButtonPicture = 5993;  // plus the item number
constexpr uint32_t kPictureType = 0x50494354;  // 'PICT'
constexpr int32_t kArrowCursor = -1;
constexpr int16_t kDoubleClickSlop = 4;

// Rounds a 16.16 value to the nearest whole number: 0x18000 is shown as 2.
void slider_text_whole(int32_t value, unsigned char* out, uint8_t) {
  const std::string text = std::to_string((value + 0x8000) >> 16);
  tbx_cstr_to_pstr(text.c_str(), out);
}

// Ties a slider's item to the attribute it edits and to the script field marked when it is used.
// The maximum and step are 16.16, so 0x320000 is 50.0 and 0x640000 is 100.0. A row's index is also
// the slider's index in the state's sliders and values.
struct SliderRow {
  int16_t item;
  ShapeAttribute attribute;
  ShapeAttrField field;
  int32_t maximum;
  int32_t step;
  SliderTextProc text;
  int16_t title;
};

// In creation order.
const SliderRow kSliderRows[] = {
    {kStrokeOpacity, kAttrStrokeOpacity, kFieldStrokeOpacity, 0x10000, 0x100, slider_text_percent, 130},
    {kStrokeWidth, kAttrStrokeWidth, kFieldStrokeWidth, 0x320000, 0x10000 / 100, slider_text_fixed1, 131},
    {kMiterLimit, kAttrMiterLimit, kFieldMiterLimit, 0x320000, 0x10000 / 10, slider_text_fixed1, 132},
    {kFillOpacity, kAttrFillOpacity, kFieldFillOpacity, 0x10000, 0x100, slider_text_percent, 133},
    {kFlatness, kAttrFlatness, kFieldFlatness, 0x640000, 0x10000, slider_text_whole, 134},
};
constexpr int kSliderCount = sizeof kSliderRows / sizeof kSliderRows[0];

// Lives on between runs. Opening the dialog sets the fields a run depends on again, and
// close_dialog clears the window and slider pointers.
struct AttributesDialogState {
  TbxDialogPtr dialog = nullptr;
  bool defaults = false;
  LegacySlider* sliders[kSliderCount] = {};
  // Each slider is given the address of its entry here, so the array has to outlive the sliders.
  int32_t values[kSliderCount] = {};
  // One byte per script field, set in selection mode only; OK passes them on so that the recorded
  // command holds just these fields.
  uint8_t touched[kShapeAttrFieldCount] = {};
  // The item number of the swatch with the focus, which decides which palette changes are
  // followed.
  int16_t colour_target = kFillSwatch;
  bool was_editing_current = true;
  CurrentColours working;  // what the colour palette showed before it was bound to the swatches
  bool defaults_applied = false;  // the defaults' colours became the working colours
  // New shapes' colours before the palette was bound: with a shape tool current, every colour the
  // palette takes (the swatches' and the working colours given back) also lands in the defaults.
  PackedRgb default_stroke{};
  PackedRgb default_fill{};
  bool names_may_be_empty = false;  // every selected shape is unnamed
};

AttributesDialogState& state() {
  static AttributesDialogState s;
  return s;
}

int16_t& attributes_color_target() { return state().colour_target; }

bool* uniform() { return shape_attribute_uniform(); }

const SliderRow* slider_row(int16_t item) {
  for (const SliderRow& row : kSliderRows)
    if (row.item == item) return &row;
  return nullptr;
}

int slider_index(int16_t item) {
  for (int i = 0; i < kSliderCount; ++i)
    if (kSliderRows[i].item == item) return i;
  return -1;
}

// The opacities end at 0xFFFF while their sliders end at 0x10000, so an opaque shape stands one
// unit below the right end. An attribute without a slider gives 0.
int32_t attribute_value(ShapeAttribute a) {
  const ShapeAttributeParams& p = shape_attr_params();
  switch (a) {
    case kAttrStrokeOpacity: return p.stroke_opacity;
    case kAttrStrokeWidth: return p.stroke_width;
    case kAttrMiterLimit: return p.miter_limit;
    case kAttrFillOpacity: return p.fill_opacity;
    case kAttrFlatness: return p.flatness;
    default: return 0;
  }
}

// The slider's value into the attribute; an opacity at the right end is kept as 0xFFFF.
void store_slider_value(ShapeAttribute a, int32_t value) {
  ShapeAttributeParams& p = shape_attr_params();
  switch (a) {
    case kAttrStrokeOpacity: p.stroke_opacity = shape_opacity_of_fixed(value); break;
    case kAttrStrokeWidth: p.stroke_width = value; break;
    case kAttrMiterLimit: p.miter_limit = value; break;
    case kAttrFillOpacity: p.fill_opacity = shape_opacity_of_fixed(value); break;
    case kAttrFlatness: p.flatness = value; break;
    default: break;
  }
}

void on_selected(void (*fn)(cruiser*)) { for_each_selected_layer(fn); }

void set_check(int16_t item, bool on) {
  if (void* control = dialog_item_handle(state().dialog, item))
    tbx_set_control_value(static_cast<TbxControlHandle>(control), on ? 1 : 0);
}

// Drawn at once: the change can come from a click in another window.
void redraw_item(int16_t item) {
  tbx_set_current_port(&state().dialog->port);
  draw_attributes_dialog_item(state().dialog, item);
  tbx_present_window(state().dialog);
}

// Gives a reference into the shared record, so assigning to the result changes the attribute. Any
// item other than the stroke swatch means the fill.
uint32_t& swatch_colour(int16_t item) {
  return item == kStrokeSwatch ? shape_attr_params().stroke_color : shape_attr_params().fill_color;
}

ShapeAttribute swatch_attribute(int16_t item) { return item == kStrokeSwatch ? kAttrStrokeColor : kAttrFillColor; }

// Which value of its attribute a cap, join or fill-rule button stands for, and the attribute.
void button_meaning(int16_t item, ShapeAttribute* a, int16_t* value) {
  if (item < kFirstJoin) {
    *a = kAttrCap;
    *value = static_cast<int16_t>(item - kFirstCap);
  } else if (item < kStrokeWidth) {
    *a = kAttrJoin;
    *value = static_cast<int16_t>(item - kFirstJoin);
  } else {
    *a = kAttrEvenOdd;
    *value = static_cast<int16_t>(item - kFirstFillRule);
  }
}

// Meant for the three button attributes only: whatever is neither cap nor join reads the fill
// rule.
int16_t button_attribute_value(ShapeAttribute a) {
  const ShapeAttributeParams& p = shape_attr_params();
  return static_cast<int16_t>(a == kAttrCap ? p.cap : a == kAttrJoin ? p.join : p.even_odd);
}

// Stops at the first slider that cannot be made. Those already made stay in the state, and the
// caller's cancel() disposes of them.
bool make_sliders(TbxDialogPtr d) {
  AttributesDialogState& st = state();
  for (int i = 0; i < kSliderCount; ++i) {
    const SliderRow& row = kSliderRows[i];
    const ShortRect r = slider_well_rect(d, row.item, kSliderTitleList, {130, 131, 132, 133, 134});
    // An attribute on which the shapes differ starts at 0. That 0 is only the slider's position:
    // the record and the shapes keep their values until the slider is moved.
    st.values[i] = uniform()[row.attribute] ? attribute_value(row.attribute) : 0;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kSliderTitleList, row.title);
    // The title is a Pascal string, with its length in the first byte and the letters after it.
    const std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
    st.sliders[i] = slider_create(&r, 0, row.maximum, &st.values[i], &d->port, nullptr, text.c_str(), row.text, row.step, 1);
    if (!st.sliders[i]) return false;
  }
  return true;
}

// The dialog's values from the prototype of new shapes, the switches by the current tool.
void load_defaults() {
  // The defaults are a single source, so every value counts as common except the name. The clear
  // name flag also keeps names_may_be_empty false in this mode.
  for (int i = 0; i < kShapeAttributeCount; ++i) uniform()[i] = i != kAttrName;
  ShapeAttributeParams& p = shape_attr_params();
  shape& prototype = default_shape_template();
  p.stroke_opacity = shape_stroke_opacity(prototype);
  p.fill_opacity = shape_fill_opacity(prototype);
  p.flatness = static_cast<int32_t>(shape_flatness(prototype)) << 16;
  p.stroke_width = static_cast<int32_t>(prototype.stroke_width);
  p.miter_limit = static_cast<int32_t>(shape_miter_limit(prototype));
  p.fill_color = prototype.fill_colour;
  p.stroke_color = prototype.stroke_colour;
  p.cap = shape_cap(prototype);
  p.join = shape_join(prototype);
  p.even_odd = (prototype.flags & SHAPE_EVEN_ODD) ? 1 : 0;
  p.name = prototype.name;
  const int16_t tool = current_tool_id();
  // With these two tools the switches come from the curve paint flags: bits 0 and 2 mean fill,
  // bits 1 and 3 stroke. Flags of 0x6 turn both on, since 0x6 & 0x5 is 4 and 0x6 & 0xA is 2.
  if (tool == 11 || tool == 12) {
    p.fill_on = (curve_paint_flags() & 0x5) ? 1 : 0;
    p.stroke_on = (curve_paint_flags() & 0xA) ? 1 : 0;
  } else {
    p.fill_on = (prototype.flags & SHAPE_FILL) ? 1 : 0;
    p.stroke_on = (prototype.flags & SHAPE_STROKE) ? 1 : 0;
  }
}

// The colour palette edits the two swatches: the current colour is the stroke, the background the
// fill, and the colour editing aims at the swatch with the focus. Binding chooses no colour: the
// shapes shown keep theirs, also when they differ and the swatches show the first one's.
void bind_colour_editing() {
  // Declared first so that it covers every colour change below; it is released on return.
  const ShapeColourHooksHeld held;
  AttributesDialogState& st = state();
  const ShapeAttributeParams& p = shape_attr_params();
  // set_edited_colour writes to whichever colour the last edit call aimed at, so each pair has to
  // stay together and in this order.
  edit_current_colour();
  set_edited_colour(p.stroke_color);
  edit_background_colour();
  set_edited_colour(p.fill_color);
  apply_color_change(0);
  if (st.colour_target == kStrokeSwatch && !st.was_editing_current) {
    edit_current_colour();
    set_edited_colour(p.stroke_color);
    apply_color_change(0);
  } else if (st.colour_target == kFillSwatch && st.was_editing_current) {
    set_edited_colour(p.fill_color);
    apply_color_change(0);
  }
}

// The colour editing aims where it did; the working colours come back unless the defaults have
// just made their own colours the working colours, and then the defaults' colours come back too,
// since only Make Default or the defaults dialog's OK may change them. Colours given back are no
// choice: under a shape editing tool they would repaint the selected shapes the dialog showed.
void restore_colour_editing(bool keep_colours) {
  // Held until the return, so that it also covers the last apply_color_change.
  const ShapeColourHooksHeld held;
  const CurrentColours& working = state().working;
  if (!keep_colours) {
    edit_background_colour();
    set_edited_colour(working.background);
    apply_color_change(0);
    edit_current_colour();
    set_edited_colour(working.current);
    apply_color_change(0);
  }
  // Giving the colours back has moved the aim, so the aim from before the dialog is set only after
  // them.
  if (state().was_editing_current) edit_current_colour();
  else edit_background_colour();
  apply_color_change(0);
  if (!keep_colours) {
    // Has to come last: with a shape tool current, the working colours given back above can land
    // in the defaults, and these calls overwrite them with the kept ones.
    set_default_stroke_color(state().default_stroke);
    set_default_fill_color(state().default_fill);
  }
}

// The sliders were created on the window's port and are disposed of before the window is freed.
// The state's dialog pointer is then cleared, and the menus that opening disabled come back.
void close_dialog(bool keep_colours) {
  AttributesDialogState& st = state();
  dispose_attribute_sliders();
  if (st.dialog) tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
  restore_colour_editing(keep_colours);
}

// Serves the Cancel button, a window closed from elsewhere and a failure to make the sliders.
int16_t cancel() {
  const bool defaults = state().defaults;
  // Once Make Default has been used, its colours stay in the palette even though the dialog is
  // cancelled.
  close_dialog(state().defaults_applied);
  if (canvas* c = current_canvas) {
    // The step begun on opening holds the old attributes of all selected shapes, so one undo
    // brings them back. Defaults mode begins no step, and an undo there would take back some
    // earlier edit.
    if (!defaults) undo_last_operation(true);
    c->invalidate_window();
  }
  return 0;
}

// Reads the name field before the window is freed, and records the command after the record has
// its final values. In selection mode the other attributes are already in the shapes, so only the
// name is applied here.
int16_t ok() {
  AttributesDialogState& st = state();
  ShapeAttributeParams& p = shape_attr_params();
  if (!st.defaults) {
    // The field holds the typed letters in the system's code page; the shape keeps its name in UTF-8.
    // A name left alone stays as it was, with any letters the code page cannot show.
    if (st.touched[kFieldName])
      p.name = first_characters(kept_text_of(item_text_bytes(dialog_item_handle(st.dialog, kNameField))), kShapeAttrNameChars);
    if (uniform()[kAttrName]) on_selected(apply_shape_name);
  } else {
    apply_default_shape_attributes();
  }
  // In defaults mode OK has just made the shown colours the defaults, so giving the earlier ones
  // back would undo that choice.
  close_dialog(st.defaults || st.defaults_applied);
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
  if (st.defaults) {
    record_set_def_shape_attr();
  } else {
    record_set_shape_attr(st.touched);
  }
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return 1;
}

// Defaults mode marks nothing, because its command records the defaults whole and takes no list of
// fields.
void touch(ShapeAttrField field) {
  if (!state().defaults) state().touched[field] = 1;
}

// A colour given to a swatch's attribute, and in selection mode to the selected shapes.
void take_swatch_colour(int16_t item, uint32_t colour) {
  // The record keeps colours as 0x00RRGGBB, so the top byte is cleared: 0xFF102030 is stored as
  // 0x00102030.
  swatch_colour(item) = colour & 0x00FFFFFFu;
  // Has to be set before the redraw below, which draws a cross in place of the colour while the
  // flag is clear.
  uniform()[swatch_attribute(item)] = true;
  if (!state().defaults) {
    on_selected(item == kStrokeSwatch ? apply_stroke_color : apply_fill_color);
    on_selected(refresh_shape_view_deep);
    touch(item == kStrokeSwatch ? kFieldStrokeColor : kFieldFillColor);
  }
  redraw_item(item);
}

// A click on the swatch without the focus moves the focus and the palette's aim to it: the stroke
// goes with the current colour, the fill with the background. A double click also opens the colour
// picker.
void swatch_hit(int16_t item, bool double_click) {
  AttributesDialogState& st = state();
  if (st.colour_target != item) {
    st.colour_target = item;
    if (item == kStrokeSwatch) edit_current_colour();
    else edit_background_colour();
    // When the shapes differ there is no common colour to give the palette, so it keeps the one it
    // has.
    if (uniform()[swatch_attribute(item)]) set_edited_colour(swatch_colour(item));
    apply_color_change(0);
    // Both swatches are drawn again, as one loses the focus frame and the other gains it.
    redraw_item(kStrokeSwatch);
    redraw_item(kFillSwatch);
    touch(item == kStrokeSwatch ? kFieldStrokeColor : kFieldFillColor);
  }
  if (!double_click) return;
  // The keyboard script is kept here and set back after the picker, whether or not a colour was
  // chosen.
  const int32_t script = tbx_get_script_variable(kTbxScriptVarKeyboardScript);
  tbx_set_keyboard_script(kTbxScriptRoman);
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, item == kStrokeSwatch ? kStrokePromptItem : kFillPromptItem);
  uint32_t chosen = 0;
  if (ask_user_for_color(swatch_colour(item), &chosen, prompt)) {
    set_edited_colour(chosen);
    take_swatch_colour(item, chosen);
  }
  tbx_set_keyboard_script(static_cast<int16_t>(script));
  draw_default_button_ring(st.dialog);
}

void switch_hit(int16_t item) {
  const bool stroke = item == kStrokeCheck;
  ShapeAttributeParams& p = shape_attr_params();
  const ShapeAttribute a = stroke ? kAttrStrokeOn : kAttrFillOn;
  uint8_t& on = stroke ? p.stroke_on : p.fill_on;
  // A switch on which the shapes differ is turned on for all of them by the first click; from then
  // on each click reverses it.
  on = uniform()[a] ? !on : 1;
  uniform()[a] = true;
  set_check(item, on != 0);
  if (state().defaults) return;
  if (stroke) {
    // The view is refreshed once before the change, while the shapes still have their old stroke,
    // and again afterwards with new bounds. Without the first call, parts of a removed stroke
    // could stay on the screen.
    on_selected(refresh_shape_view_deep);
    on_selected(apply_stroke_switch);
    on_selected(refresh_shape_bounds_and_view);
  } else {
    on_selected(apply_fill_switch);
    on_selected(refresh_shape_bounds_and_view);
    set_bound_controls_bool(kShapeFillSwitchControl, p.fill_on != 0, false);
  }
  touch(stroke ? kFieldStroke : kFieldFill);
}

// Tracks the click first, then copies the slider's value into the record and, in selection mode,
// into the shapes. The setters read the record, so store_slider_value has to run before them.
void slider_hit(int16_t item) {
  AttributesDialogState& st = state();
  const SliderRow* row = slider_row(item);
  const int i = slider_index(item);
  if (!row || i < 0 || !st.sliders[i]) return;
  ShortPoint at{};
  tbx_set_current_port(&st.dialog->port);
  tbx_mouse_position(&at);
  if (slider_hit_test(at, st.sliders[i])) {
    slider_track_click(st.sliders[i], &at);
    uniform()[row->attribute] = true;
    store_slider_value(row->attribute, st.values[i]);
    if (!st.defaults) {
      switch (item) {
        case kStrokeOpacity:
          on_selected(apply_stroke_opacity);
          on_selected(refresh_shape_view_deep);
          break;
        case kStrokeWidth:
        case kMiterLimit:
          // Width and miter limit can change how far a shape reaches, so the old area is refreshed
          // before the new value is applied. The opacities leave the extent alone and need one
          // refresh afterwards.
          on_selected(refresh_shape_view_deep);
          on_selected(item == kStrokeWidth ? apply_stroke_width : apply_miter_limit);
          on_selected(refresh_shape_bounds_and_view);
          break;
        case kFillOpacity:
          on_selected(apply_fill_opacity);
          on_selected(refresh_shape_view_deep);
          break;
        // Reached only by the flatness slider, the one slider whose change asks for no refresh
        // here.
        default:
          on_selected(apply_flatness);
          break;
      }
    }
  }
  if (st.defaults) return;
  if (item == kStrokeWidth) set_shape_stroke_width(st.values[i]);
  if (item == kFillOpacity) set_layer_opacity_control(st.values[i]);
  touch(row->field);
}

// Treats caps, joins and fill rules as radio buttons: the record takes the new value, the frames
// of the old and new buttons are redrawn, and the shapes follow in selection mode.
void button_hit(int16_t item) {
  ShapeAttribute a = kAttrCap;
  int16_t value = 0;
  button_meaning(item, &a, &value);
  const ShapeAttrField field = a == kAttrCap ? kFieldCap : a == kAttrJoin ? kFieldJoin : kFieldEvenOdd;
  const int16_t first = a == kAttrCap ? kFirstCap : a == kAttrJoin ? kFirstJoin : kFirstFillRule;
  // A click on the button already chosen changes no shape but still marks the field, so that the
  // recorded command sets it.
  if (uniform()[a] && button_attribute_value(a) == value) {
    touch(field);
    return;
  }
  // Worked out before the record changes, or it would name the new button. With cap 2 chosen it is
  // 6 + 2, item 8.
  const int16_t old_item = static_cast<int16_t>(first + button_attribute_value(a));
  const bool had_value = uniform()[a];
  ShapeAttributeParams& p = shape_attr_params();
  if (a == kAttrCap) p.cap = static_cast<uint16_t>(value);
  else if (a == kAttrJoin) p.join = static_cast<uint16_t>(value);
  else p.even_odd = static_cast<uint8_t>(value);
  uniform()[a] = true;
  // While the shapes differed no button was marked, so there is no old frame to remove.
  if (had_value) redraw_item(old_item);
  redraw_item(item);
  if (state().defaults) return;
  // The fill rule changes only what is filled inside the outline, so one refresh afterwards is
  // enough. Caps and joins can change the stroke's extent and need the view refreshed on both
  // sides of the change.
  if (a == kAttrEvenOdd) {
    on_selected(apply_fill_rule);
    on_selected(refresh_shape_view_deep);
  } else {
    on_selected(refresh_shape_view_deep);
    on_selected(a == kAttrCap ? apply_cap : apply_join);
    on_selected(refresh_shape_bounds_and_view);
  }
  touch(field);
}

// A colour changed in the colour palette reaches the swatch with the focus.
void follow_palette_colour(const CurrentColours& before) {
  AttributesDialogState& st = state();
  const CurrentColours& now = current_colours();
  // At most one swatch takes a colour. A change of the palette colour that belongs to the swatch
  // without the focus is passed over.
  if (now.background != before.background && st.colour_target == kFillSwatch)
    take_swatch_colour(kFillSwatch, now.background);
  else if (now.current != before.current && st.colour_target == kStrokeSwatch)
    take_swatch_colour(kStrokeSwatch, now.current);
}

// A named shape keeps a name; the defaults have none to give (their name field is disabled), and
// shapes made without a name may stay so.
bool unnamed() {
  const AttributesDialogState& st = state();
  return !st.defaults && !st.names_may_be_empty && item_text_bytes(dialog_item_handle(st.dialog, kNameField)).empty();
}

// A highlight of 255 dims a control and 0 makes it active again. This runs in every round of the
// event loop, so the button follows the typing.
void dim_ok_while_unnamed() {
  TbxDialogPtr d = state().dialog;
  const bool empty = unnamed();
  if (void* button = dialog_item_handle(d, kOk))
    tbx_set_control_highlight(static_cast<TbxControlHandle>(button), empty ? 255 : 0);
}

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_attributes_dialog_item(dialog, item); }

}  // namespace

// Each pointer is cleared after disposal, so the call may be repeated and also suits a row of
// sliders that was only partly made.
void dispose_attribute_sliders() {
  for (LegacySlider*& s : state().sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
}

// Shrinks the caller's rectangle by 3 on each side, with or without the focus, and leaves it as
// the area for the colour. A swatch of 30 by 20 leaves 24 by 14.
void draw_swatch_frame(ShortRect& r, bool focused) {
  tbx_erase_rect(&r);
  set_fore_color_packed(0);
  tbx_frame_rect(&r);
  tbx_inset_rect(&r, 1, 1);
  if (focused) {
    static const TbxPattern kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    RgbColor16 kept{};
    // The pattern is drawn with the background colour too, so that colour is changed for the focus
    // frame and then set back; later erasing in this window would otherwise use it.
    tbx_get_back_color(&kept);
    const RgbColor16 back{0xFFFF, 0xB4B4, 0x0000};
    tbx_set_back_color(&back);
    // The pen is as wide as the inset at the end of the function, so the focus frame stays outside
    // the area left for the colour.
    tbx_set_pen_size(2, 2);
    tbx_set_pen_pattern(&kGrey);
    tbx_frame_rect(&r);
    tbx_reset_pen();
    tbx_set_back_color(&kept);
  }
  tbx_inset_rect(&r, 2, 2);
}

// Draws one item from the shared record and the state alone, so that the window's own updates and
// redraw_item give the same picture. Items that are neither swatch, button nor slider draw
// nothing.
void draw_attributes_dialog_item(TbxDialogPtr dialog, int16_t item) {
  ShortRect r = dialog_item_rect(dialog, item);
  if (item == kStrokeSwatch || item == kFillSwatch) {
    draw_swatch_frame(r, attributes_color_target() == item);
    if (uniform()[swatch_attribute(item)]) {
      set_fore_color_packed(swatch_colour(item));
      tbx_fill_rect(&r);
    } else {
      // Two diagonal lines stand for a colour on which the shapes differ.
      tbx_move_pen_to(r.left, r.top);
      tbx_draw_line_to(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
      tbx_move_pen_to(static_cast<int16_t>(r.right - 1), r.top);
      tbx_draw_line_to(r.left, static_cast<int16_t>(r.bottom - 1));
    }
    set_fore_color_packed(0);
    return;
  }
  if ((item >= kFirstCap && item < kStrokeWidth) || item == kFirstFillRule || item == kFirstFillRule + 1) {
    ShapeAttribute a = kAttrCap;
    int16_t value = 0;
    button_meaning(item, &a, &value);
    const bool chosen = uniform()[a] && button_attribute_value(a) == value;
    RgbColor16 back{};
    tbx_get_back_color(&back);
    // The chosen button gets a red frame. Any other gets one in the background colour, which wipes
    // out a red frame left from before.
    if (chosen) set_fore_color_packed(0xFF0000);
    else tbx_set_fore_color(&back);
    tbx_set_pen_size(2, 2);
    tbx_frame_rect(&r);
    tbx_reset_pen();
    set_fore_color_packed(0);
    tbx_inset_rect(&r, 2, 2);
    // The picture's number follows from the item: item 6 uses 5999. Without the resource only the
    // frame is drawn. The handle stays locked while its picture is drawn.
    if (TbxHandle picture = tbx_find_resource(kPictureType, static_cast<int16_t>(kFirstButtonPicture + item))) {
      tbx_lock_handle(picture);
      tbx_draw_picture_in_rect(picture, &r);
      tbx_unlock_handle(picture);
    }
    return;
  }
  const int i = slider_index(item);
  if (i >= 0) slider_sync_to_value(state().sliders[i]);
}

// Sets up the state, the undo step, the values, the items and the palette in that order, shows the
// window and then handles events until OK or Cancel. Returns 1 after OK and 0 otherwise, also when
// the dialog could not be opened.
int16_t run_shape_attributes_dialog(uint8_t defaults) {
  // The dialog disables the main menus itself, so this also keeps a second run from starting on
  // the same static state.
  if (main_menus_disabled()) return 0;
  AttributesDialogState& st = state();
  // The palette's aim, its colours and the defaults' colours are kept before bind_colour_editing
  // changes them; restore_colour_editing depends on these values.
  st.was_editing_current = editing_current_colour();
  st.working = current_colours();
  st.defaults_applied = false;
  st.default_stroke = default_stroke_color();
  st.default_fill = default_fill_color();
  TbxDialogPtr d = new_dialog_centered(defaults ? kDefaultShapeAttributesDialog : kShapeAttributesDialog, nullptr,
                                       kTbxInFront);
  // Leaves before the undo step is begun, so there is nothing to take back.
  if (!d) return 0;
  st.dialog = d;
  st.defaults = defaults != 0;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, defaults ? kDefaultsTitleItem : kSelectionTitleItem);
  tbx_set_window_title(d, title);
  for (uint8_t& t : st.touched) t = 0;
  if (st.defaults) {
    load_defaults();
  } else {
    // Comes before any control can act, so the step holds the attributes as they were when the
    // dialog opened.
    begin_shape_attributes_undo(kSetShapeAttrOpcode);
    shape_attribute_gather_first() = true;
    for_each_selected_layer(gather_shape_attributes);
  }
  // These items are drawn by user_item_proc. The bare numbers are the cap and join buttons, and 18
  // is the second fill rule.
  for (int16_t item : std::initializer_list<int16_t>{kStrokeSwatch, kStrokeOpacity, 6, 7, 8, 9, 10, 11, kStrokeWidth, kMiterLimit, kFillSwatch,
                       kFillOpacity, kFirstFillRule, 18, kFlatness}) {
    const ShortRect r = dialog_item_rect(d, item);
    tbx_set_dialog_item(d, item, kTbxUserItem, reinterpret_cast<void*>(&user_item_proc), &r);
  }
  tbx_set_current_port(&d->port);
  // The palette is not bound yet at this point, so the colours cancel() gives back are the ones it
  // already has.
  if (!make_sliders(d)) {
    error_alert(kOutOfMemoryAlert);
    return cancel();
  }
  void* name_field = dialog_item_handle(d, kNameField);
  // True only when the shapes agree on an empty name; one named shape among them makes OK ask for
  // a name.
  st.names_may_be_empty = uniform()[kAttrName] && shape_attr_params().name.empty();
  if (!st.defaults) {
    if (uniform()[kAttrName]) {
      set_item_text_bytes(name_field, field_text_of(shape_attr_params().name));
    } else {
      unsigned char mixed[256] = {};
      get_indexed_pstring(mixed, kMessageList, kMixedNameItem);
      set_item_text_bytes(name_field, std::string(reinterpret_cast<const char*>(mixed + 1), mixed[0]));
    }
  } else {
    int16_t kind = 0;
    void* handle = nullptr;
    ShortRect r{};
    tbx_get_dialog_item(d, kNameField, &kind, &handle, &r);
    // Only the disabled bit is added; the item keeps its kind, handle and rectangle.
    tbx_set_dialog_item(d, kNameField, static_cast<int16_t>(kind | kTbxItemDisabled), handle, &r);
  }
  const ShapeAttributeParams& p = shape_attr_params();
  set_check(kStrokeCheck, uniform()[kAttrStrokeOn] && p.stroke_on);
  set_check(kFillCheck, uniform()[kAttrFillOn] && p.fill_on);
  // The fill swatch gets the focus when every shape is filled. Otherwise the stroke gets it if all
  // shapes have it on with the same width above 0, and failing that the fill again: with no fill
  // and a stroke of width 0 the focus is on the fill.
  if (uniform()[kAttrFillOn] && p.fill_on) st.colour_target = kFillSwatch;
  else if (uniform()[kAttrStrokeOn] && p.stroke_on && uniform()[kAttrStrokeWidth] && p.stroke_width > 0)
    st.colour_target = kStrokeSwatch;
  else st.colour_target = kFillSwatch;
  // Needs colour_target as just chosen, because the aim depends on the swatch with the focus.
  bind_colour_editing();
  if (st.defaults) tbx_hide_dialog_item(d, kMakeDefaults);
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  // The large end position selects the whole name, so typing replaces it.
  if (!st.defaults) tbx_select_item_text(d, kNameField, 0, 32767);
  draw_default_button_ring(d);
  disable_main_menus(true);

  // Starts far from any point in the window, so that the first click is not taken for the second
  // of a pair.
  ShortPoint last_down{-100, -100};
  uint32_t last_down_ticks = 0;
  for (;;) {
    dim_ok_while_unnamed();
    // Taken anew in every round, so only changes made during the modal step count as the
    // palette's. Colours set by the handlers below are already part of the next round's copy.
    const CurrentColours before = current_colours();
    TbxEventRecord event{};
    int16_t item = 0;
    const bool open = classic_modal_step(d, &item, &event);
    // The window can also be closed from outside the dialog's own buttons, which counts as Cancel.
    if (!open) return cancel();
    follow_palette_colour(before);
    bool double_click = false;
    if (event.what == kTbxMouseDown) {
      // A double click needs both presses within 4 units in each direction and within the system's
      // double-click time. Every press becomes the new reference, so a quick third one counts as
      // double again.
      double_click = std::abs(event.where.h - last_down.h) <= kDoubleClickSlop &&
                     std::abs(event.where.v - last_down.v) <= kDoubleClickSlop &&
                     event.when - last_down_ticks < tbx_double_click_ticks();
      last_down = event.where;
      last_down_ticks = event.when;
    }
    switch (item) {
      case 0:
        break;
      case kOk:
        // The button was dimmed by the text as it stood before this event, so the field is tested
        // again before the dialog is accepted.
        if (unnamed()) break;
        return ok();
      case kCancel:
        return cancel();
      case kStrokeSwatch:
      case kFillSwatch:
        swatch_hit(item, double_click);
        break;
      case kStrokeCheck:
      case kFillCheck:
        switch_hit(item);
        break;
      case kStrokeOpacity:
      case kStrokeWidth:
      case kMiterLimit:
      case kFillOpacity:
      case kFlatness:
        slider_hit(item);
        break;
      case kNameField:
        // Any hit in the field marks the name, and ok() reads the field's text only when it is
        // marked.
        touch(kFieldName);
        break;
      // The dialog stays open. The flag makes a later OK or Cancel leave the palette's colours and
      // the new defaults' colours as they are.
      case kMakeDefaults:
        apply_default_shape_attributes();
        st.defaults_applied = true;
        break;
      default:
        // Items 6 to 11, 17 and 18 are the cap, join and fill rule buttons.
        if ((item >= kFirstCap && item < kStrokeWidth) || item == kFirstFillRule || item == kFirstFillRule + 1)
          button_hit(item);
        break;
    }
  }
}
