/*
 * Keeps the text palette's controls in step with a text layer through one shared state, which
 * holds sizes and amounts as 16.16 fixed point. Values flow from the layer's record into that
 * state and from there to the bound controls. The opacity, blur and composite controls serve
 * either the text or its shadow, as the settings target chooses, so the target must be stored
 * before they are loaded. The last functions go the other way and change the layers themselves,
 * for a new resolution or a scaling.
 */
#include "text/text_palette.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "tbx_text.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "document/layers/layer_search.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_notes.h"
#include "text/TextRecord.h"
#include "text/font_names.h"
#include "text/text_record.h"
#include "text/text_script_records.h"

namespace {

constexpr int16_t kAngleFormatList = 400;
constexpr int16_t kAngleFormatItem = 106;

// Null stands for no layer, a layer of another kind and a text layer without a record alike, so
// callers need only one test.
TextRecord* record_of(cruiser* layer) {
  auto* t = layer && layer->kind == kind_text ? dynamic_cast<text_cruiser*>(layer) : nullptr;
  return t ? t->text_record : nullptr;
}

// The five members of the settings target from the record.
void load_target_members(const TextRecord& r, TextPaletteState& s) {
  // Every value but 1 selects the text's own members here; callers therefore check that the target
  // is 0 or 1 before they load.
  const bool shadow = s.settings_target == 1;
  s.opacity = text_palette_fixed(shadow ? r.shadow_opacity : r.opacity);
  s.blur = text_palette_fixed(shadow ? r.shadow_blur : r.blur);
  s.blur_direction = text_palette_fixed(shadow ? r.shadow_motion_direction : r.motion_direction);
  s.composite_method = shadow ? r.shadow_composite_method : r.composite_method;
  s.directional_blur = (shadow ? r.shadow_blur_method : r.blur_method) != 0;
}

void show_target_members(const TextPaletteState& s) {
  set_bound_controls_long(kTextOpacityControl, s.opacity, false);
  set_bound_controls_long(kTextBlurControl, s.blur, false);
  set_bound_controls_long(kTextBlurDirectionControl, s.blur_direction, false);
  // The direction has a meaning only for a directional blur, so its control is disabled otherwise.
  enable_bound_controls(s.directional_blur != 0, kTextBlurDirectionControl, false);
  set_bound_controls_short(kTextCompositeMethodControl, s.composite_method, false);
  set_bound_controls_bool(kTextDirectionalBlurControl, s.directional_blur != 0, false);
  redraw_bound_controls(kTextColorSelectorControl, false);
}

// The choices that are not the target's: alignment, curve style (with its centering enabled
// only on a curve) and shadow state.
void show_layout_members(const TextPaletteState& s) {
  // The control counts in the opposite direction to the record: justification 0, 1 and 2 show as
  // 2, 1 and 0. The shadow state below is turned round in the same way.
  set_bound_controls_short(kTextAlignControl, static_cast<int16_t>(2 - s.justification), false);
  set_bound_controls_short(kTextCurveStyleControl, s.curve_style, false);
  enable_bound_controls(s.curve_style != 0, kTextCurveCenteringControl, false);
  set_bound_controls_short(kTextShadowStateControl, static_cast<int16_t>(2 - s.shadow_state), false);
}

}  // namespace

// One state for the whole program, made on the first call. Callers get a reference, so what one
// function stores is seen by the next.
TextPaletteState& text_palette_state() {
  static TextPaletteState state;
  return state;
}

// Adding a half before the cut rounds a positive value to the nearest 1/65536; 12.5 becomes
// 819200.
int32_t text_palette_fixed(float value) { return static_cast<int32_t>(value * 65536.0f + 0.5f); }

float text_palette_point_size() { return static_cast<float>(text_palette_state().point_size / 65536.0); }

// Without a current text layer neither the state nor the controls change. For a target other than
// 0 or 1 the members loaded earlier are shown again.
void refresh_text_target_controls() {
  canvas* c = nullptr;
  text_cruiser* layer = nullptr;
  if (!current_text_layer(&c, &layer)) return;
  TextPaletteState& s = text_palette_state();
  if (s.settings_target == 0 || s.settings_target == 1) load_target_members(*layer->text_record, s);
  show_target_members(s);
}

// Works from the stored state alone and reads no layer, so it can be used when no text layer is
// current.
void show_text_palette_choices() {
  const TextPaletteState& s = text_palette_state();
  set_bound_controls_short(kTextSettingsForControl, static_cast<int16_t>(1 - s.settings_target), false);
  show_layout_members(s);
  enable_bound_controls(s.directional_blur != 0, kTextBlurDirectionControl, false);
  set_bound_controls_bool(kTextDirectionalBlurControl, s.directional_blur != 0, false);
}

void set_text_settings_target(int16_t target) {
  TextPaletteState& s = text_palette_state();
  const int16_t old = s.settings_target;
  // Stored before the refresh, which reads the target from the state to decide between text and
  // shadow. The control shows the two in reverse, target 0 as 1 and target 1 as 0.
  s.settings_target = target;
  set_bound_controls_short(kTextSettingsForControl, static_cast<int16_t>(1 - target), false);
  if (target != old) refresh_text_target_controls();
}

void point_text_palette_at(int16_t target) {
  set_text_settings_target(target);
  // Shown once more: the refresh may have redrawn the palette's controls.
  set_bound_controls_short(kTextSettingsForControl, static_cast<int16_t>(1 - target), false);
}

// Anything but a text layer with a record leaves the palette as it was. The layer is only read, so
// no undo note is needed.
void load_text_palette_from_layer(cruiser* layer) {
  TextRecord* r = record_of(layer);
  if (!r) return;
  TextPaletteState& s = text_palette_state();
  if (r->font) make_font_current(r->font);
  s.point_size = text_palette_fixed(r->point_size);
  s.tracking = text_palette_fixed(r->tracking);
  s.leading = text_palette_fixed(r->leading);
  set_bound_controls_long(kTextPointSizeControl, s.point_size, false);
  set_bound_controls_long(kTextTrackingControl, s.tracking, false);
  set_bound_controls_long(kTextLeadingControl, s.leading, false);
  if (s.settings_target == 0 || s.settings_target == 1) {
    load_target_members(*r, s);
    show_target_members(s);
  }
  s.justification = static_cast<int16_t>(r->justification);
  s.curve_style = static_cast<int16_t>(r->curve_mode);
  s.shadow_state = static_cast<int16_t>(r->shadow_method);
  show_layout_members(s);
  // The angle indicator reads the current layer and not the one passed in, so it is updated only
  // when the current layer is a text.
  if (current_canvas && current_canvas->current_layer && current_canvas->current_layer->kind == kind_text)
    show_text_angle(true);
}

void show_text_angle(bool redraw_now) {
  canvas* c = nullptr;
  text_cruiser* layer = nullptr;
  if (!current_text_layer(&c, &layer)) return;
  // The record's angle is in radians and is rounded to whole degrees: 0.7854 shows as 45. The
  // clamp below keeps the shown number within 0 to 359.
  int32_t degrees = static_cast<int32_t>(std::floor(layer->text_record->angle * 180.0 / 3.14159265358979323846 + 0.5));
  degrees = std::clamp(degrees, 0, 359);
  std::wstring format;
  std::string pattern = "%d";
  // The resource's format is used only if it has a %d and no other percent sign; "%d%%" falls back
  // to the plain number. This also guarantees that the search for %d below finds one.
  if (get_indexed_wstring(format, kAngleFormatList, kAngleFormatItem) && format.find(L"%d") != std::wstring::npos &&
      format.find(L'%') == format.rfind(L'%'))
    pattern = std::string(format.begin(), format.end());
  // The number is written with a decimal point whatever the user's locale.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // The locale belongs to the whole process, so it is restored right after the formatting. The old
  // name was copied into a string because a later setlocale call may overwrite the buffer it
  // returned.
  std::setlocale(LC_NUMERIC, "C");
  char text[64];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(degrees));
  std::setlocale(LC_NUMERIC, saved.c_str());
  std::string shown = pattern;
  shown.replace(shown.find("%d"), 2, text);
  unsigned char pstr[256];
  tbx_cstr_to_pstr(shown.c_str(), pstr);
  set_bound_controls_text(kTextAngleIndicatorControl, pstr, redraw_now);
}

void show_text_point_size(cruiser* layer) {
  TextRecord* r = record_of(layer);
  if (!r) return;
  text_palette_state().point_size = text_palette_fixed(r->point_size);
  set_bound_controls_long(kTextPointSizeControl, text_palette_state().point_size, true);
}

void relayout_text_layers(picture* document) {
  auto* c = dynamic_cast<canvas*>(document);
  if (!c) return;
  // A text inside a group takes the new resolution too: left at the old one, it would change
  // size only when the document is opened again.
  for_each_layer_deep(c, [](cruiser* item) {
    // Groups and other items reach this callback too and are passed over here.
    TextRecord* r = record_of(item);
    if (!r) return;
    FloatPoint o;
    r->get_origin(&o);
    // Origin and point size are given the values they already have; the calls are made for their
    // effect at the new resolution.
    r->set_origin(o);
    r->set_point_size(r->point_size);
    show_text_point_size(item);
    r->refresh_layer();
  });
}

void scale_text_layer(cruiser* layer, float factor) {
  TextRecord* r = record_of(layer);
  if (!r) return;
  // Noted before the first change, so that undo has the unscaled text to return to.
  note_text_undo(layer);
  FloatPoint o;
  r->get_origin(&o);
  // The place scales with the size: a factor of 2 takes a 12-point text at (10, 20) to 24 points
  // at (20, 40). The bounds are updated last, once both are final.
  r->set_origin(FloatPoint{o.x * factor, o.y * factor});
  r->set_point_size(r->point_size * factor);
  show_text_point_size(layer);
  r->update_layer_bounds();
}
