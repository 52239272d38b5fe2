/*
 * Rescales the colour density of an area by a factor that is fixed or varies with a source byte.
 * Menu command, playback and preview share one row pass that takes its two factors from
 * dye_maximum and dye_minimum, so these must be set before it starts. The dialog writes its
 * sliders into these globals while it is open, which lets the preview show them, and puts the old
 * values back on Cancel. Playback loads them from the record and then follows the same route
 * without the dialog. A completed run passes on a callback that records the globals.
 */
#include "effects/dye_concentration/dye_concentration.h"

#include <cmath>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "color/adjust/colour_shift.h"
#include "color/packed_hls.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"

double dye_maximum = 1.0;
double dye_minimum = 0.5;
int16_t dye_using = kShiftUniform;

namespace {

constexpr int16_t kDyeingTitle = 45;  // string list 1
constexpr uint32_t kWhitePaper = 0x00FFFFFF;
enum : int16_t { kPreviewItem = 3, kMaximumItem = 4, kMinimumItem = 5, kUsingTitleItem = 6, kUsingItem = 7 };
enum : int16_t { kMaximumTitle = 60, kMinimumTitle = 61 };           // string list 2
enum : int16_t { kMaximumLabel = 32, kMinimumLabel = 33 };           // parameter labels
constexpr int32_t kMostFactor = 0x80000;                             // 8.0 in 16.16
// Sources from here on name channel entries: 5 is entry 0, 6 is entry 1.
constexpr int16_t kSeparatorSource = 5;

struct DyeDialog {
  SliderEffectDialog frame;
  bool masked = false;
  int32_t maximum = 0, minimum = 0;  // 16.16, linked to the sliders
};

// One static instance, because the slider action receives no arguments and the sliders are given
// the addresses of maximum and minimum.
DyeDialog& dialog_state() {
  static DyeDialog state;
  return state;
}

// Adds half a unit before cutting to 16.16: 0.45 gives 29491.7 and so 29491.
int32_t fixed_of(double f) { return static_cast<int32_t>(std::trunc(f * 65536.0 + 0.5)); }

// Runs the same pass as the final effect, but with the preview flag set and on the picture handed
// to the callback.
void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    apply_dye_concentration_rows(shown, rect, dye_using, dialog_state().masked, true);
  });
}

// Copies the linked 16.16 values to the globals, so a factor that went through the dialog is a
// multiple of 1/65536: 0.45 comes back as about 0.449997.
void take_slider_values() {
  dye_maximum = dialog_state().maximum / 65536.0;
  dye_minimum = dialog_state().minimum / 65536.0;
}

// True on OK with the settings the dialog shows; Cancel puts back those it opened with.
bool dye_dialog(picture* target, const ShortRect& rect, bool masked) {
  DyeDialog& st = dialog_state();
  // Kept before anything is altered, since both the sliders and the source checks below write to
  // the globals.
  const double kept_maximum = dye_maximum, kept_minimum = dye_minimum;
  const int16_t kept_using = dye_using;
  auto restore = [&] {
    dye_maximum = kept_maximum;
    dye_minimum = kept_minimum;
    dye_using = kept_using;
  };
  set_cursor_by_id(kDefaultCursorId, 0);
  st.masked = masked;
  // Until the popup is attached, each failing exit after this has to release the menu itself.
  TbxMenuHandle menu = load_channel_source_menu(kDyeConcentrationMenu);
  if (!menu) return false;
  if (!st.frame.open(kDyeConcentrationDialog, target, rect, kPreviewItem, 0, dye_concentration_draw_item)) {
    release_channel_source_menu(kDyeConcentrationMenu, menu);
    return false;
  }
  // The linked values must be set before the sliders are created over them.
  st.maximum = fixed_of(dye_maximum);
  st.minimum = fixed_of(dye_minimum);
  const int32_t step = tbx_fixed_ratio(1, 100);
  if (!st.frame.add_sliders({{kMaximumItem, kMaximumTitle, 0, kMostFactor, step, slider_text_percent,
                              dye_concentration_slider_action, &st.maximum},
                             {kMinimumItem, kMinimumTitle, 0, kMostFactor, step, slider_text_percent,
                              dye_concentration_slider_action, &st.minimum}},
                            {kMaximumTitle, kMinimumTitle}, "99.00")) {
    error_alert(kOutOfMemoryAlert);
    release_channel_source_menu(kDyeConcentrationMenu, menu);
    restore();
    return false;
  }
  // Without a clone source its luminance cannot be chosen, so a remembered choice of it falls back
  // to paper grain.
  if (clone_source) {
    tbx_enable_menu_item(menu, kShiftCloneLuminance);
  } else {
    tbx_disable_menu_item(menu, kShiftCloneLuminance);
    if (dye_using == kShiftCloneLuminance) dye_using = kShiftPaperGrain;
  }
  // A remembered channel may no longer exist; uniform replaces it before the popup shows the
  // choice. Cancel brings back the number that was remembered.
  if (dye_using >= kSeparatorSource && !nth_channel_entry(dye_using - 5, false)) dye_using = kShiftUniform;
  st.frame.attach_popup(kUsingItem, kUsingTitleItem, kDyeConcentrationMenu, menu, &dye_using);
  st.frame.show();
  for (;;) {
    switch (const int16_t item = st.frame.next_item()) {
      case SliderEffectDialog::kOk:
        // The values are taken once more here, so OK also counts when no slider was moved.
        take_slider_values();
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        st.frame.close();
        restore();
        return false;
      case kMaximumItem:
      case kMinimumItem:
        if (st.frame.track_slider(item)) {
          take_slider_values();
          invalidate_effect_preview();
        }
        break;
      case kUsingItem:
        st.frame.track_popup();
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}

// The record's fields in order through put (a session's writer, or the recorder of all sessions).
template <typename Put>
bool put_settings(Put put, double maximum, double minimum, int16_t using_source) {
  const ScriptRecordHeader h{kDyeConcentrationOpcode, 0, kDyeConcentrationRecordLength};
  return put(&h, sizeof h, kScriptHeader) && put(&maximum, sizeof maximum, kScriptExtended) &&
         put(&minimum, sizeof minimum, kScriptExtended) && put(&using_source, sizeof using_source, kScriptWords);
}

// Records what the globals hold when it is called, so the settings must not change between the
// pass and this call.
void record_dye() {
  put_settings(
      [](const void* bytes, int32_t n, int16_t kind) {
        record_to_all_sessions(bytes, n, kind);
        return true;
      },
      dye_maximum, dye_minimum, dye_using);
}

struct DyeSettings {
  double maximum = 0, minimum = 0;
  int16_t using_source = kShiftUniform;
};

// Reads the fields after the header, and gives false as soon as one is not delivered; the fields
// before it are then already overwritten.
bool read_settings(ScriptSession* session, DyeSettings* s) {
  return session_get_bytes(session, &s->maximum, sizeof s->maximum, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &s->minimum, sizeof s->minimum, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &s->using_source, sizeof s->using_source, kScriptWords) == kSessionDelivered;
}

}  // namespace

int32_t dye_concentration_of(double factor) {
  // A played-back factor is unclamped: wrap it as the 32-bit arithmetic would instead of
  // converting an out-of-range double.
  const double c = std::fmod(std::trunc(factor * 8191.875 + 0.5), 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(c)));
}

// Blends from lo at source byte 0 to hi at 255, with 127 added for rounding. With the starting
// factors, hi is 8192 and lo 4096, so v = 128 gives 4096 + (524288 + 127) / 255 = 6152.
uint16_t dye_pixel_concentration(int32_t hi, int32_t lo, int32_t v) {
  if (v < 0) return static_cast<uint16_t>(hi & 0xFFFF);
  return static_cast<uint16_t>((lo + (v * (hi - lo) + 127) / 255) & 0xFFFF);
}

// The concentration is in units of 1/8192, and the mix is taken between white paper and the
// pixel's own colour.
uint32_t dye_pixel(uint32_t pixel, uint16_t c) {
  return (pixel & 0xFF000000u) | (mix_absorption_x8(kWhitePaper, pixel, c) & 0x00FFFFFFu);
}

bool apply_dye_concentration_rows(picture* p, const ShortRect& rect, int16_t using_source, bool masked, bool preview) {
  // Converted once and captured by value, so one pair of concentrations holds for the whole pass.
  const int32_t hi = dye_concentration_of(dye_maximum), lo = dye_concentration_of(dye_minimum);
  SourcedPass pass;
  pass.target = p;
  pass.rect = rect;
  pass.source = using_source;
  pass.masked = masked;
  pass.preview = preview;
  return run_sourced_pass(pass, kDyeingTitle,
                          [hi, lo](uint32_t pixel, int32_t v) { return dye_pixel(pixel, dye_pixel_concentration(hi, lo, v)); });
}

void dye_concentration_draw_item(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_preview();
  else if (item == kMaximumItem || item == kMinimumItem)
    dialog_state().frame.sync_slider(item);
}

int dye_concentration_slider_action() {
  take_slider_values();
  render_preview();
  return 0;
}

// The dialog comes before the checkpoint, so Cancel adds no step of undo, and the checkpoint comes
// before the first row is written, so there is a state to return to.
void run_dye_concentration(int16_t from_script) {
  if (!current_canvas) return;
  FocusTarget t;
  if (!choose_focus_target(from_script != 0, &t)) return;
  const bool masked = !t.plain;
  if (!from_script && !dye_dialog(t.target, t.area, masked)) return;
  // Cleared before the pass because the failure branch reads the flag to tell a stop by the user
  // from rows that could not be had.
  clear_user_abort();
  checkpoint_focus_target(t, kDyeConcentrationOpcode);
  if (!apply_dye_concentration_rows(t.target, t.area, dye_using, masked, false)) {
    // A stop has undone the rows written already; rows that could not be had leave an empty step.
    if (!user_abort_requested) undo_last_operation(true);
    // Reset so that the stop does not carry over to whatever tests the flag next.
    user_abort_requested = 0;
    return;
  }
  finish_focus_run(t, false, record_dye);
}

void dye_concentration_command(int16_t from_script) { run_dye_concentration(from_script); }

bool dye_concentration_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  DyeSettings s;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Lower above upper: the factors are taken as written, unclamped.
      if (!script_parse_double_arg(cursor, "maximum", &s.maximum, 1.0, 0.0) ||
          !script_parse_double_arg(cursor, "minimum", &s.minimum, 1.0, 0.0) ||
          !script_parse_short_arg(cursor, "using", &s.using_source, 1, 8) || !script_expect_end_of_line(cursor))
        return false;
      // Reached only when the whole line has parsed, so a faulty line writes nothing to the
      // session.
      return put_settings(
          [session](const void* bytes, int32_t n, int16_t kind) { return session_put_bytes(session, bytes, n, kind); },
          s.maximum, s.minimum, s.using_source);
    }
    case kScriptPrint: {
      if (!read_settings(session, &s)) return false;
      char line[128];
      // Uses the keywords and the order that the parse case expects.
      std::snprintf(line, sizeof line, "adjust_dye_concentration maximum %8.5f minimum %8.5f using %d\n", s.maximum,
                    s.minimum, s.using_source);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_settings(session, &s)) return false;
      // The played values stay behind as the last used settings and are what the next dialog opens
      // with.
      dye_maximum = s.maximum;
      dye_minimum = s.minimum;
      dye_using = s.using_source;
      run_dye_concentration(1);
      return true;
    case kScriptDescribe:
      // The position is taken before each read, so it points at the field being described; the
      // read then moves on to the next one.
      describe_script_extended_param(kMaximumLabel, session_tell(session), 0.0, 8.0, 0.01, 0);
      if (session_get_bytes(session, &s.maximum, sizeof s.maximum, kScriptExtended) != kSessionDelivered) return false;
      describe_script_extended_param(kMinimumLabel, session_tell(session), 0.0, 8.0, 0.01, 0);
      if (session_get_bytes(session, &s.minimum, sizeof s.minimum, kScriptExtended) != kSessionDelivered) return false;
      describe_script_menu_param(kDyeConcentrationMenu, session_tell(session), 0);
      return session_get_bytes(session, &s.using_source, sizeof s.using_source, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}
