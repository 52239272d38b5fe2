/*
 * Blurs the target along a direction, with the radius, angle and thinness taken from a dialog or a
 * script record. apply_motion_blur chooses the target, lets blur_dialog edit the settings, widens
 * the area on a layer and hands the pass to run_focus_pass, which records it when done.
 * blur_dialog works on floats its caller owns, through pointers kept in one static state that the
 * slider callbacks and the preview share. Record, text and settings must all keep the order
 * radius, angle, thinness.
 */
#include "effects/focus/motion_blur.h"

#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/focus/float_records.h"
#include "document/tree/picture.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "scripts/script_registry.h"
#include "tbx_control.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kMotionBlurUndoKind = 9;
constexpr int16_t kPreviewItem = 3, kRadiusItem = 4, kAngleItem = 5, kThinnessItem = 6;
constexpr int16_t kRadiusTitle = 56, kAngleTitle = 67, kThinnessTitle = 68;
constexpr int32_t kBusyCursor = 4;
// Rounded up from 205887.4, so the slider's top is about 3.141602, slightly above pi.
constexpr int32_t kAngleTop = 205888;  // pi in 16.16
// 1143 / 65536 is 0.01744 radians, or 0.9993 degrees.
constexpr int32_t kAngleStep = 1143;   // about a degree

// The parse limits are a little wider than the slider ranges because 16.16 steps miss the round
// values. The lowest thinness, 655 / 65536 = 0.009995, is under 0.01 but passes 0.0099, and the
// top angle of 3.141602 passes 3.14259.
constexpr FloatField kFields[] = {
    {"radius", 1.0, 100.0, 183, 1.0f, 100.0f, 0.5f, 3},
    {"angle", 0.0, 3.142592653589793, 186, 0.0f, 3.1415927f, 0.017453292f, 5},
    {"thinness", 0.0099, 1.0, 187, 0.01f, 1.0f, 0.01f, 0},
};
constexpr FloatRecordForm kRecord{"motion_blur", kMotionBlurOpcode, kFields, 3};

int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// The one open blur dialog.
struct BlurDialogState {
  SliderEffectDialog frame;
  int16_t mode = kFilterMotionBlur;
  uint8_t merge = 0;
  int32_t radius = 0, angle = 0, thinness = 0;  // 16.16, linked to the sliders
  // Point at the caller's radius, angle and thinness; blur_dialog sets them before opening the
  // frame, and they must stay valid while it is open.
  float* settings[3] = {nullptr, nullptr, nullptr};
};
BlurDialogState& blur_state() {
  static BlurDialogState state;
  return state;
}

void take_slider_values() {
  // Copies all three sliders at once, so the pointers in the state must be set by then.
  BlurDialogState& st = blur_state();
  *st.settings[0] = static_cast<float>(st.radius / 65536.0);
  *st.settings[1] = static_cast<float>(st.angle / 65536.0);
  *st.settings[2] = static_cast<float>(st.thinness / 65536.0);
}

void render_blur_preview() {
  BlurDialogState& st = blur_state();
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  // A failed preview dims OK, so a blur that could not be made cannot be accepted; moving the
  // radius enables it again.
  if (shown && !blur_sharpen_rect(st.mode, shown, rect, *st.settings[0], *st.settings[1], *st.settings[2], st.merge, 1))
    if (TbxControlHandle ok = st.frame.control(SliderEffectDialog::kOk)) tbx_set_control_highlight(ok, 255);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

void blur_dialog_item(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_blur_preview();
  else if (item >= kRadiusItem && item <= kThinnessItem)
    blur_state().frame.sync_slider(item);
}

// The values are stored before drawing, as the preview reads the settings and not the sliders.
int blur_dialog_slider_moved() {
  take_slider_values();
  render_blur_preview();
  return 0;
}

}  // namespace

MotionBlurSettings& motion_blur_settings() {
  static MotionBlurSettings settings;
  return settings;
}

bool blur_dialog(int16_t mode, picture* target, const ShortRect& area, float* radius, float* angle, float* thinness,
                 uint8_t merge) {
  BlurDialogState& st = blur_state();
  st.mode = mode;
  st.merge = merge;
  st.settings[0] = radius;
  st.settings[1] = angle;
  st.settings[2] = thinness;
  if (!st.frame.open(kMotionBlurDialog, target, area, kPreviewItem, preserve_transparency_on() ? 0 : 1, blur_dialog_item))
    return false;
  // Taken before the values are rounded to slider steps, so Cancel gives back exactly what the
  // caller had.
  const float kept[3] = {*radius, *angle, *thinness};
  st.radius = to_fixed(*radius);
  st.angle = to_fixed(*angle);
  st.thinness = to_fixed(*thinness);
  // The sliders hold their values in 16.16 steps, which OK hands on: the preview shows the same
  // values from its first drawing, or it shows a blur of another kernel than OK makes.
  take_slider_values();
  // The radius runs from 1 to 100 by halves, the angle from 0 to pi by about a degree, and the
  // thinness from 0.01 to 1 by hundredths.
  const std::vector<EffectSliderRow> sliders = {
      {kRadiusItem, kRadiusTitle, 0x10000, 0x640000, tbx_fixed_ratio(1, 2), slider_text_fixed2, blur_dialog_slider_moved,
       &st.radius},
      {kAngleItem, kAngleTitle, 0, kAngleTop, kAngleStep, slider_text_degrees, blur_dialog_slider_moved, &st.angle},
      {kThinnessItem, kThinnessTitle, tbx_fixed_ratio(1, 100), 0x10000, tbx_fixed_ratio(1, 100), slider_text_percent,
       blur_dialog_slider_moved, &st.thinness},
  };
  if (!st.frame.add_sliders(sliders, {kRadiusTitle, kAngleTitle, kThinnessTitle}, "99.00")) return false;
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      take_slider_values();
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      *radius = kept[0];
      *angle = kept[1];
      *thinness = kept[2];
      st.frame.close();
      return false;
    }
    if (item >= kRadiusItem && item <= kThinnessItem && st.frame.track_slider(item)) {
      take_slider_values();
      invalidate_effect_preview();
      // Only the radius enables OK again after a failed preview; angle and thinness leave the
      // button as it is.
      if (item == kRadiusItem)
        if (TbxControlHandle ok = st.frame.control(SliderEffectDialog::kOk)) tbx_set_control_highlight(ok, 0);
    }
  }
}

void record_motion_blur() {
  const MotionBlurSettings& s = motion_blur_settings();
  const float values[3] = {s.radius, s.angle, s.thinness};
  record_float_record(kRecord, values);
}

void apply_motion_blur(uint8_t from_script) {
  FocusTarget t;
  // Drops a stop request left by an earlier command before this one starts.
  clear_user_abort();
  if (!choose_focus_target(from_script != 0, &t)) return;
  MotionBlurSettings& s = motion_blur_settings();
  // On a layer the selection decides the merge; on the canvas the shape of the area does.
  const uint8_t merge = t.on_layer ? (t.has_selection ? 1 : 0) : (t.plain ? 0 : 1);
  if (!from_script && !blur_dialog(kFilterMotionBlur, t.target, t.area, &s.radius, &s.angle, &s.thinness, merge))
    return;
  if (t.on_layer) {
    // The smear may reach beyond the layer's pixels.
    spread_focus_area(t, static_cast<int16_t>(std::ceil(s.radius)), false);
    // The spreading was told not to grow the area, so the blur takes the layer's whole operation
    // rectangle, already grown by the radius rounded up: 2.5 gives a margin of 3.
    t.area = t.target->op_rect_local;
  }
  // Bounds are fitted afterwards, because the margin added above may be more than the smear
  // filled.
  run_focus_pass(t, kMotionBlurUndoKind, FocusPass{kFilterMotionBlur, s.radius, s.angle, s.thinness, merge}, true,
                 record_motion_blur);
}

bool motion_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_float_record(kRecord, session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print_float_record(kRecord, session);
    case kScriptPlay: {
      float values[3] = {};
      // All values are read before any setting changes, so a short record leaves the settings as
      // they were.
      if (!read_float_record(kRecord, session, values)) return false;
      MotionBlurSettings& s = motion_blur_settings();
      s.radius = values[0];
      s.angle = values[1];
      s.thinness = values[2];
      apply_motion_blur(1);
      return true;
    }
    case kScriptDescribe:
      return describe_float_record(kRecord, session);
    default:
      return true;
  }
}
