/*
 * Carries the text palette's settings to the palette state, the bound controls and the current
 * text layer. Choices such as justification or curve style go through change_layer in one call.
 * The 16.16 settings take two: a set call stores and shows the value, then an apply call gives it
 * to the layer. During a drag the slider writes the palette member itself and track follows it; a
 * live flag per setting, kept in the palette state, lets the whole drag share one undo step until
 * apply clears the flag and records the result. Without a current text layer just the palette side
 * changes.
 */
#include "text/text_commands.h"

#include <algorithm>

#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "palettes/popup_object.h"
#include "text/font_names.h"
#include "document/compositing/redraw.h"
#include "document/layers/composite_method_choice.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "color/current_colours.h"
#include "selection/channel_list.h"
#include "text/TextRecord.h"
#include "text/text_conversion.h"
#include "text/text_palette.h"
#include "text/text_parameter_command.h"
#include "text/text_record.h"
#include "text/text_script_records.h"

// The caller passes the bounds it copied before the change; the layer must already have its new
// ones. The area is the union of both, so pixels the text has left are drawn again too.
void redraw_text_layer_change(text_cruiser* layer, const ShortRect& before, bool now) {
  canvas* c = current_canvas;
  if (!c || !layer) return;
  const ShortRect& after = layer->bounds;
  // Three pixels more on every side take in the text frame and the caret drawn around the text.
  const int16_t grow = 3;
  // With tops of 10 before and 4 after, the area starts at 4 - 3 = 1; with bottoms of 50 and 44 it
  // ends at 50 + 3 = 53.
  const ShortRect area{static_cast<int16_t>(std::min(before.top, after.top) - grow),
                       static_cast<int16_t>(std::min(before.left, after.left) - grow),
                       static_cast<int16_t>(std::max(before.bottom, after.bottom) + grow),
                       static_cast<int16_t>(std::max(before.right, after.right) + grow)};
  if (now) redraw_canvas_rect(c, &area, nullptr);
  else update_canvas_area(c, area);
}

namespace {

constexpr int16_t kTextAttributeOperation = 314;
// 1.0 in 16.16 fixed point, the format of the palette's numeric members.
constexpr int32_t kOne = 0x10000;

text_cruiser* current_text() {
  text_cruiser* layer = nullptr;
  return current_text_layer(nullptr, &layer) ? layer : nullptr;
}

// The layer's attributes are kept for undo before they change.
void open_change(text_cruiser* layer) {
  // The note must fall between begin and end, and all three must run before the attribute is set,
  // since the note is what keeps the old values. The checkpoint is already closed when the change
  // itself happens, so later drag steps need nothing more from undo.
  begin_layer_list_undo(kTextAttributeOperation, current_canvas);
  note_text_undo(layer);
  end_undo_checkpoint();
}

// The change ends with the layer refreshed and recorded, and what it covered before and after
// drawn again (a shadow switched on reaches past the text).
void close_change(text_cruiser* layer) {
  // Copied before refresh_layer, which can move the bounds; the redraw needs both rectangles.
  const ShortRect before = layer->bounds;
  layer->text_record->refresh_layer();
  record_text_parameter_change(layer);
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
  redraw_text_layer_change(layer, before, false);
}

// A discrete change: open, apply, close, when a text layer is current.
template <typename Apply>
void change_layer(Apply&& apply) {
  text_cruiser* layer = current_text();
  if (!layer) return;
  open_change(layer);
  apply(*layer->text_record);
  close_change(layer);
}

// The 16.16 attributes: the member, its control, its live flag and the setter it reaches.
struct FixedAttribute {
  int32_t TextPaletteState::*member;
  int16_t control;
  // Nonzero while a drag has its undo step open. Each attribute has a flag of its own, so a drag
  // of one never passes for a drag of another.
  uint8_t TextPaletteState::*live;
  // The target is the palette's settings_target: 1 sends opacity, blur and blur direction to the
  // shadow, other values to the text. Setters without a shadow counterpart ignore it.
  void (*apply)(TextRecord& r, float value, int16_t target);
};

const FixedAttribute kPointSize{&TextPaletteState::point_size, kTextPointSizeControl, &TextPaletteState::live_point_size,
                                [](TextRecord& r, float v, int16_t) { r.set_point_size(v); }};
const FixedAttribute kTracking{&TextPaletteState::tracking, kTextTrackingControl, &TextPaletteState::live_tracking,
                               [](TextRecord& r, float v, int16_t) { r.set_tracking(v); }};
const FixedAttribute kLeading{&TextPaletteState::leading, kTextLeadingControl, &TextPaletteState::live_leading,
                              [](TextRecord& r, float v, int16_t) { r.set_leading(v); }};
const FixedAttribute kOpacity{&TextPaletteState::opacity, kTextOpacityControl, &TextPaletteState::live_opacity,
                              [](TextRecord& r, float v, int16_t t) { t == 1 ? r.set_shadow_opacity(v) : r.set_opacity(v); }};
const FixedAttribute kBlur{&TextPaletteState::blur, kTextBlurControl, &TextPaletteState::live_blur,
                           [](TextRecord& r, float v, int16_t t) { t == 1 ? r.set_shadow_blur(v) : r.set_blur(v); }};
const FixedAttribute kBlurDirection{
    &TextPaletteState::blur_direction, kTextBlurDirectionControl, &TextPaletteState::live_blur_direction,
    [](TextRecord& r, float v, int16_t t) { t == 1 ? r.set_shadow_motion_direction(v) : r.set_motion_direction(v); }};
const FixedAttribute kCurveCentering{&TextPaletteState::curve_centering, kTextCurveCenteringControl,
                                     &TextPaletteState::live_curve_centering,
                                     [](TextRecord& r, float v, int16_t) { r.set_centering(v); }};

// Leaves the layer as it is; the matching apply call reads the member back and changes the text.
void set_value(const FixedAttribute& a, int32_t value) {
  text_palette_state().*a.member = value;
  set_bound_controls_long(a.control, value, false);
}

// The layer's rectangle before and after, grown by three screen pixels, is drawn again.
void redraw_around(text_cruiser* layer, bool now) {
  // The old bounds have to be copied before update_layer_bounds replaces them. The bounds are
  // brought up to date even when there is no window to draw in.
  const ShortRect before = layer->bounds;
  layer->text_record->update_layer_bounds();
  if (current_canvas && current_canvas->get_doc_window()) redraw_text_layer_change(layer, before, now);
}

// Ends a drag, or makes a whole change when none was under way. With the live flag set, the undo
// step from the first drag step is reused; with it clear, one is opened here, before the setter
// runs. Either way the flag ends at 0 and one record is made.
void apply(const FixedAttribute& a) {
  text_cruiser* layer = current_text();
  if (!layer) return;
  TextPaletteState& s = text_palette_state();
  if (!(s.*a.live)) open_change(layer);
  // The member is 16.16, so 48 << 16 reaches the setter as 48.0 and 0x8000 as 0.5.
  a.apply(*layer->text_record, static_cast<float>(s.*a.member / 65536.0), s.settings_target);
  s.*a.live = 0;
  record_text_parameter_change(layer);
  redraw_around(layer, false);
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
}

// One drag step. The slider has already written the palette member, so this shows it in the bound
// controls and hands it to the layer. No record is made here; that waits for apply.
void track(const FixedAttribute& a) {
  TextPaletteState& s = text_palette_state();
  set_bound_controls_long(a.control, s.*a.member, true);
  text_cruiser* layer = current_text();
  if (!layer) return;
  // Dragging through 40 and then 48 opens a change at 40 alone. Undo therefore returns to the size
  // before the drag, not to 40.
  if (!(s.*a.live)) {
    open_change(layer);
    s.*a.live = 1;
  }
  a.apply(*layer->text_record, static_cast<float>(s.*a.member / 65536.0), s.settings_target);
  redraw_around(layer, true);
}

}  // namespace

void set_text_justification(int16_t justification) {
  text_palette_state().justification = justification;
  // The control counts the other way round: justification 0 shows as 2, 1 as 1 and 2 as 0.
  // set_text_align uses the same subtraction to turn a control value back.
  set_bound_controls_short(kTextAlignControl, static_cast<int16_t>(2 - justification), false);
  change_layer([&](TextRecord& r) { r.set_justification(justification); });
}

void set_text_align(int16_t value) { set_text_justification(static_cast<int16_t>(2 - value)); }

void set_text_composite_method(int16_t value) {
  TextPaletteState& s = text_palette_state();
  s.composite_method = value;
  set_bound_controls_short(kTextCompositeMethodControl, value, false);
  change_layer([&](TextRecord& r) {
    // One palette member and one control serve both text and shadow; settings_target decides which
    // of the two methods is changed.
    if (s.settings_target == 1) r.set_shadow_composite_method(value);
    else r.set_composite_method(value);
  });
}

void set_text_curve_style(int16_t value) {
  text_palette_state().curve_style = value;
  // Centering applies to a curve, so its control is enabled for nonzero styles only.
  enable_bound_controls(value != 0, kTextCurveCenteringControl, false);
  set_bound_controls_short(kTextCurveStyleControl, value, false);
  change_layer([&](TextRecord& r) { r.set_curve_mode(value); });
}

void set_text_directional_blur(int16_t, bool on) {
  TextPaletteState& s = text_palette_state();
  s.directional_blur = on;
  enable_bound_controls(on, kTextBlurDirectionControl, false);
  text_cruiser* layer = current_text();
  if (!layer) return;
  change_layer([&](TextRecord& r) {
    if (s.settings_target == 1) r.set_shadow_blur_method(on ? 1 : 0);
    else r.set_blur_method(on ? 1 : 0);
  });
  set_bound_controls_bool(kTextDirectionalBlurControl, on, false);
}

void set_text_shadow_state(int16_t shadow_method) {
  text_palette_state().shadow_state = shadow_method;
  set_bound_controls_short(kTextShadowStateControl, static_cast<int16_t>(2 - shadow_method), false);
  text_cruiser* layer = current_text();
  if (!layer) return;
  // Opened by hand instead of through change_layer, because the palette may have to be pointed
  // elsewhere between keeping the old state and setting the new one.
  open_change(layer);
  TextRecord& r = *layer->text_record;
  // Switching the shadow on or off points the shared controls at what is shown.
  if (r.shadow_method != 0 && shadow_method == 0) point_text_palette_at(0);
  else if (r.shadow_method == 0 && shadow_method != 0) point_text_palette_at(1);
  // Must follow the test above, which compares the layer's old method with the new one. Going from
  // 0 to 1 points the palette at the shadow, 1 to 0 back at the text, and 1 to 2 leaves it where
  // it is.
  r.set_shadow_method(shadow_method);
  close_change(layer);
}

void set_text_shadow_state_value(int16_t value) { set_text_shadow_state(static_cast<int16_t>(2 - value)); }

void set_text_blur_value(int32_t value) { set_value(kBlur, value); }
void set_text_blur_direction_value(int32_t value) { set_value(kBlurDirection, value); }
void set_text_curve_centering_value(int32_t value) { set_value(kCurveCentering, value); }
void set_text_leading_value(int32_t value) { set_value(kLeading, value); }
void set_text_opacity_value(int32_t value) { set_value(kOpacity, value); }
void set_text_point_size_value(int32_t value) { set_value(kPointSize, value); }
void set_text_tracking_value(int32_t value) { set_value(kTracking, value); }

void apply_text_blur() { apply(kBlur); }
void apply_text_blur_direction() { apply(kBlurDirection); }
void apply_text_curve_centering() { apply(kCurveCentering); }
void apply_text_leading() { apply(kLeading); }
void apply_text_opacity() { apply(kOpacity); }
void apply_text_point_size() { apply(kPointSize); }
void apply_text_tracking() { apply(kTracking); }

void track_text_point_size_slider() { track(kPointSize); }
void track_text_opacity_slider() { track(kOpacity); }
void track_text_tracking_slider() { track(kTracking); }
void track_text_leading_slider() { track(kLeading); }
void track_text_blur_slider() { track(kBlur); }
void track_text_blur_direction_slider() { track(kBlurDirection); }
void track_text_curve_centering_slider() { track(kCurveCentering); }

namespace {

// A slider of the attribute edits its palette member; the next drag opens a fresh undo step.
void attach(const FixedAttribute& a, LegacySlider* slider) {
  TextPaletteState& s = text_palette_state();
  // The slider holds a pointer into the palette state, which is how a drag changes the member
  // before track runs.
  if (slider) slider->value_ptr = &(s.*a.member);
  s.*a.live = 0;
}

// Wraps a track function in the int-returning form the slider's action procedure needs. The result
// is 1 even when no text layer is current.
template <void (*Track)()>
int live_change() {
  Track();
  return 1;
}

}  // namespace

void attach_text_point_size_slider(LegacySlider* slider) { attach(kPointSize, slider); }
void attach_text_opacity_slider(LegacySlider* slider) { attach(kOpacity, slider); }
void attach_text_tracking_slider(LegacySlider* slider) { attach(kTracking, slider); }
void attach_text_leading_slider(LegacySlider* slider) { attach(kLeading, slider); }
void attach_text_blur_slider(LegacySlider* slider) { attach(kBlur, slider); }
void attach_text_blur_direction_slider(LegacySlider* slider) { attach(kBlurDirection, slider); }
void attach_text_curve_centering_slider(LegacySlider* slider) { attach(kCurveCentering, slider); }

namespace {

// The text's (or its shadow's) composite method in the methods' menu.
void prepare_text_composite_popup(LegacyPopup* popup) {
  show_composite_method_menu(popup, text_palette_state().composite_method);
}

}  // namespace

// The strings are the keys by which a slider or pop-up finds its procedures, so they must match
// the command names exactly. Each slider gets an attach procedure, for linking, and a live one,
// for drag steps.
void register_text_slider_procedures() {
  register_popup_preparation("Text Font", register_font_popup);
  register_popup_preparation("Text Composite Method", prepare_text_composite_popup);
  register_slider_procedures("Set Text Point Size", attach_text_point_size_slider, live_change<track_text_point_size_slider>);
  register_slider_procedures("Set Text Opacity", attach_text_opacity_slider, live_change<track_text_opacity_slider>);
  register_slider_procedures("Set Text Tracking", attach_text_tracking_slider, live_change<track_text_tracking_slider>);
  register_slider_procedures("Set Text Leading", attach_text_leading_slider, live_change<track_text_leading_slider>);
  register_slider_procedures("Set Text Blur", attach_text_blur_slider, live_change<track_text_blur_slider>);
  register_slider_procedures("Set Text Blur Direction", attach_text_blur_direction_slider,
                             live_change<track_text_blur_direction_slider>);
  register_slider_procedures("Set Text Curve Centering", attach_text_curve_centering_slider,
                             live_change<track_text_curve_centering_slider>);
}

// The pop-up's value counts its items from 0, the font menu from 1.
void set_text_font(int16_t value) {
  const auto item = static_cast<int16_t>(value + 1);
  text_palette_state().font_index = item;
  set_font_menu_index(item);
}

void apply_text_font() { apply_font_menu_choice(); }

void set_text_shadow_color(uint32_t colour) {
  text_cruiser* layer = current_text();
  if (!layer || !layer->selected || text_palette_state().settings_target != 1) return;
  give_text_shadow_color(layer, colour);
}

void give_text_shadow_color(text_cruiser* layer, uint32_t colour) {
  TextPaletteState& s = text_palette_state();
  // A colour step already open is joined; otherwise one is opened before the colour changes. The
  // flag is cleared below, so the next colour change starts a step of its own.
  if (!s.live_colour) open_change(layer);
  s.live_colour = 1;
  layer->text_record->set_shadow_color(colour & 0x00FFFFFFu);
  s.live_colour = 0;
  record_text_parameter_change(layer);
  redraw_around(layer, false);
}

// Call with live true while a colour is being picked and once with false to finish. The first live
// call opens the undo step, later ones share it, and the final call clears the flag and makes the
// single record.
void set_text_color_from_current(bool live) {
  text_cruiser* layer = current_text();
  TextPaletteState& s = text_palette_state();
  // A colour picked to paint the text's layer mask is the mask's grey, not the text's colour.
  if (layer && layer->selected && s.settings_target == 0 && !selected_entry_is_layer_mask(layer, current_canvas)) {
    if (!s.live_colour) open_change(layer);
    s.live_colour = 1;
    layer->text_record->set_color(current_colours().current & 0x00FFFFFFu);
    redraw_around(layer, live);
    if (!live) {
      s.live_colour = 0;
      record_text_parameter_change(layer);
    }
  }
  // Runs outside the test above, so the selector shows the new colour even when no layer took it.
  redraw_bound_controls(kTextColorSelectorControl, live);
}

void reset_text_tool() {
  // The shadow goes off and the target goes to the text first. The blur, composite method and
  // opacity resets below follow settings_target, and would change the shadow's values if it were
  // still 1.
  set_text_shadow_state(0);
  set_text_settings_target(0);
  set_text_justification(0);
  set_text_blur_value(0);
  apply_text_blur();
  set_text_blur_direction_value(0);
  apply_text_blur_direction();
  set_text_composite_method(0);
  set_text_curve_style(0);
  set_text_curve_centering_value(0);
  apply_text_curve_centering();
  // The pop-up counts from 0: its first item is the font menu's item 1.
  set_text_font(0);
  apply_text_font();
  set_text_leading_value(kOne);
  apply_text_leading();
  set_text_opacity_value(kOne);
  apply_text_opacity();
  // 24.0 in 16.16, or 0x180000. As with the other numeric settings, the value must be set before
  // its apply call, which reads it from the palette.
  set_text_point_size_value(24 * kOne);
  apply_text_point_size();
  set_text_tracking_value(0);
  apply_text_tracking();
}

// A blur other than the one shapes can carry, on the text or on its shadow, keeps it from
// becoming shapes.
bool text_layer_has_effect(cruiser* layer) {
  // A null layer or one of another kind fails the cast and gives false.
  auto* text = dynamic_cast<text_cruiser*>(layer);
  return text && text->text_record && !text_can_become_shapes(*text->text_record);
}
