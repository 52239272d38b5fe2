/*
 * Turns two 16.16 settings into one 256-entry tone curve and runs the command around it. The
 * settings come from the dialog loop or from the arguments of run_brightness_contrast, the curve
 * is previewed by redrawing the canvas, and apply_tonal_tables then puts it into effect. The
 * sliders are created on the addresses of the two global settings, so a change of either must be
 * followed by a curve build and a redraw. Recording has to come before the reset, which sets the
 * same globals to 0. The script handler feeds the same run with values read from a record.
 */
#include "color/adjust/brightness_contrast.h"

#include <algorithm>
#include <cmath>

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_drawing.h"
#include "app/values/fixed_math.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_display_solo.h"
#include "selection/operation_rect.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

int32_t brightness_setting = 0;
int32_t contrast_setting = 0;

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kContrastItem = 3,
  kBrightnessItem = 4,
  kResetItem = 5,
  kPictureItem = 6,
};
constexpr int16_t kPicture = 15230;
constexpr int16_t kBrightnessLabel = 71;
constexpr int16_t kContrastLabel = 72;
constexpr int16_t kFixedDisplay = 2;
constexpr Fixed kOne = 0x10000;
// Below this the power of a tiny value loses its precision: the darkening branch computes
// (2w)^k / 2 as 2^(k - 1) x^(gk) instead.
constexpr Fixed kTinyPower = 2000;

// A null dialog pointer means that no dialog is open; the reset and the item procedure test it
// before they use the sliders. The solo flag is also set when a script plays the command without
// the dialog.
struct BrightnessContrastDialog {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* contrast = nullptr;
  LegacySlider* brightness = nullptr;
  bool solo = false;  // the selected mask channel shown by itself
};

BrightnessContrastDialog& dialog_state() {
  static BrightnessContrastDialog state;
  return state;
}

ShortRect inset_by_one(ShortRect r) {
  return ShortRect{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1),
                   static_cast<int16_t>(r.right - 1)};
}

// Uses the rectangle last stored in the canvas and does not recompute it, so the operation area
// must have been worked out beforehand.
void redraw_operation_area() {
  if (canvas* c = current_canvas) update_canvas_area(c, c->operation_rect);
}

// The flag is tested and cleared first, so a second call does nothing. That matters because OK and
// Cancel both come through here and the ChannelSolo destructor calls it again. The whole canvas is
// redrawn, since the solo view was drawn over the whole canvas too.
void restore_channel_display() {
  BrightnessContrastDialog& st = dialog_state();
  if (!st.solo) return;
  st.solo = false;
  set_channel_display_solo(false);
  if (canvas* c = current_canvas) update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

// Clears the pointers once their objects are released, so that a later reset or item procedure
// sees a closed dialog.
void close_dialog() {
  BrightnessContrastDialog& st = dialog_state();
  slider_dispose(st.contrast);
  slider_dispose(st.brightness);
  st.contrast = st.brightness = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

void cancel_dialog() {
  restore_channel_display();
  close_dialog();
  update_menu_state();
  // Zeroed after the sliders are gone. Without the rebuild and redraw that follow, the canvas
  // would go on showing the abandoned curve.
  brightness_setting = contrast_setting = 0;
  build_brightness_contrast_curve();
  redraw_operation_area();
}

// The dialog's own loop; true on OK. Events that are not the dialog's go to the main dispatcher,
// which ends the dialog as Cancel when the modal state must end.
bool run_dialog() {
  BrightnessContrastDialog& st = dialog_state();
  TbxDialogPtr d = new_dialog_centered(kBrightnessContrastDialog, nullptr, kTbxInFront);
  if (!d) return false;
  // Stored before the item procedures are installed, since brightness_contrast_item_proc draws
  // nothing while this is null.
  st.dialog = d;
  tbx_set_current_port(&d->port);
  for (int16_t item : {kContrastItem, kBrightnessItem, kPictureItem}) install_user_item_proc(d, item, brightness_contrast_item_proc);
  const ShortRect contrast_at = inset_by_one(dialog_item_rect(d, kContrastItem));
  const ShortRect brightness_at = inset_by_one(dialog_item_rect(d, kBrightnessItem));
  const Fixed step = tbx_fixed_ratio(1, 50);
  st.contrast = slider_create(&contrast_at, -kBrightnessContrastLimit, kBrightnessContrastLimit, &contrast_setting,
                              &d->port, brightness_contrast_slider_action, nullptr, nullptr, step, 1);
  // The second slider is tried only when the first exists, so the single test of st.brightness
  // below catches a failure of either.
  st.brightness = st.contrast ? slider_create(&brightness_at, -kBrightnessContrastLimit, kBrightnessContrastLimit,
                                              &brightness_setting, &d->port, brightness_contrast_slider_action,
                                              nullptr, nullptr, step, 1)
                              : nullptr;
  if (!st.brightness) {
    error_alert(kOutOfMemoryAlert);
    cancel_dialog();
    return false;
  }
  slider_set_value(st.contrast, 0, 0);
  slider_set_value(st.brightness, 0, 0);
  build_brightness_contrast_curve();
  redraw_operation_area();
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);

  TbxEventRecord event{};
  for (;;) {
    switch (next_dialog_item(d, &event, kCancelItem)) {
      case kOkItem:
        restore_channel_display();
        close_dialog();
        return true;
      case kCancelItem:
        cancel_dialog();
        return false;
      case kContrastItem:
        track_slider_under_pointer(d, st.contrast);
        break;
      case kBrightnessItem:
        track_slider_under_pointer(d, st.brightness);
        break;
      case kResetItem:
        reset_brightness_contrast();
        break;
      default:
        break;
    }
  }
}

// Writes the header, then brightness, then contrast: the order in which the script handler reads
// them back. A change of order here must be made in the parse, print, play and describe cases too.
void record_settings() {
  const ScriptRecordHeader h{kBrightnessContrastOpcode, 0, kBrightnessContrastRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&brightness_setting, sizeof brightness_setting, kScriptLongs);
  record_to_all_sessions(&contrast_setting, sizeof contrast_setting, kScriptLongs);
}

bool read_value(ScriptSession* session, int32_t* value) {
  return session_get_bytes(session, value, sizeof *value, kScriptLongs) == kSessionDelivered;
}

// Puts the channel display back however the command ends.
class ChannelSolo {
 public:
  // Solo is switched on only when the current channel is a canvas mask; otherwise the flag stays
  // false and the destructor has nothing to put back.
  explicit ChannelSolo(canvas* c) {
    const ChannelEntry* e = c->current_channel;
    if (!e || e->kind != kChannelEntryCanvasMask) return;
    set_channel_display_solo(true);
    dialog_state().solo = true;
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  }
  ~ChannelSolo() { restore_channel_display(); }
  // A copy's destructor would end the solo view while the first object still needs it.
  ChannelSolo(const ChannelSolo&) = delete;
  ChannelSolo& operator=(const ChannelSolo&) = delete;
};

}  // namespace

// Brightness becomes an exponent g applied to the value, contrast an exponent k that bends the
// result about one half. The upper half mirrors the lower: with brightness 0 and k = 2, entry 64
// becomes 32 and entry 191 becomes 223. Does nothing while there is no master table.
void build_brightness_contrast_curve() {
  if (!tonal_tables.master) return;
  uint8_t* m = tonal_tables.master;
  if (brightness_setting == 0 && contrast_setting == 0) {
    set_tonal_tables_identity();
    return;
  }
  // The sign is turned because an exponent below one raises values between 0 and 1. A brightness
  // of 45426 gives g of about 0.5, which takes entry 64 to 128.
  const Fixed g = fixed_exp(-brightness_setting);
  const Fixed k = fixed_exp(contrast_setting);
  const Fixed gk = tbx_fixed_mul(g, k);
  tonal_tables_identity = 0;
  // The ends are fixed by hand, so black and white stay put at any setting and the loop never
  // raises zero to a power.
  m[0] = 0;
  m[255] = 255;
  for (int32_t i = 1; i < 255; ++i) {
    // Spreads 0..255 over 0..65535, so entry 255 would be one unit short of kOne.
    const Fixed x = i * 257;
    const Fixed w = fixed_pow(x, g);
    Fixed e;
    // With g at or below one, w is not smaller than x, so only a darkening gamma needs this
    // branch. With both settings at their negative limit, g is about 4 and k about 1/4; for entry
    // 10 w would be 0 in 16.16 and the result black, while the combined exponent of about 1 gives
    // 6.
    if (w < kTinyPower && g > kOne)
      e = tbx_fixed_mul(fixed_pow(2 * kOne, k - kOne), fixed_pow(x, gk));
    else if (w < kOne / 2)
      e = fixed_pow(2 * w, k) / 2;
    else
      e = kOne - fixed_pow(2 * kOne - 2 * w, k) / 2;
    // 0xFF0000 is 255 in 16.16, and adding 0x8000 before the shift rounds to nearest: e of 0.126
    // gives 32.13 and is stored as 32.
    m[i] = static_cast<uint8_t>((tbx_fixed_mul(0xFF0000, e) + 0x8000) >> 16);
  }
  // The loop fills the master table alone, so this call must wait until its last entry is set.
  copy_master_tonal_table();
}

// With the dialog open the zeros go through the sliders, so that their display follows; otherwise
// the globals are written directly. The curve is rebuilt after either path.
void reset_brightness_contrast() {
  BrightnessContrastDialog& st = dialog_state();
  if (st.dialog && st.contrast && st.brightness) {
    slider_set_value(st.contrast, 0, 0);
    slider_set_value(st.brightness, 0, 0);
  } else {
    brightness_setting = contrast_setting = 0;
  }
  build_brightness_contrast_curve();
  if (canvas* c = current_canvas) {
    uint8_t plain = 0, on_layer = 0;
    // The rectangle is worked out afresh here, unlike in redraw_operation_area.
    compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
    update_canvas_area(c, c->operation_rect);
  }
  if (st.dialog) tbx_set_current_port(&st.dialog->port);
}

int brightness_contrast_slider_action() {
  build_brightness_contrast_curve();
  redraw_operation_area();
  if (TbxDialogPtr d = dialog_state().dialog) tbx_set_current_port(&d->port);
  return 0;
}

void brightness_contrast_item_proc(TbxDialogPtr dialog, int16_t item) {
  BrightnessContrastDialog& st = dialog_state();
  if (!st.dialog) return;
  switch (item) {
    case kContrastItem:
      slider_sync_to_value(st.contrast);
      break;
    case kBrightnessItem:
      slider_sync_to_value(st.brightness);
      break;
    case kPictureItem: {
      const ShortRect r = dialog_item_rect(dialog, kPictureItem);
      TbxCGrafPort* port = &dialog->port;
      draw_pikt_centered(kPicture, &r, &r, &port);
      break;
    }
    default:
      break;
  }
}

// In playback a null pointer stands for a neutral 0. Leaving the inner block ends the solo view on
// every path, so the curve is applied with the normal channel display back in place.
void run_brightness_contrast(int16_t playback, const int32_t* brightness, const int32_t* contrast) {
  canvas* c = current_canvas;
  if (!c) return;
  {
    ChannelSolo solo(c);
    bool plain = false, on_layer = false;
    if (!prepare_operation_area(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer))
      return;
    if (playback) {
      brightness_setting = brightness ? *brightness : 0;
      contrast_setting = contrast ? *contrast : 0;
      build_brightness_contrast_curve();
      redraw_operation_area();
    } else if (!run_dialog()) {
      return;
    }
  }
  apply_tonal_tables(kBrightnessContrastOpcode);
  if (user_abort_requested) {
    user_abort_requested = 0;
    // The display must not keep showing a curve nothing applies.
    reset_brightness_contrast();
    return;
  }
  // Must precede the reset, or the record would hold two zeros.
  record_settings();
  reset_brightness_contrast();
  redraw_operation_area();
}

void apply_brightness_contrast(int32_t brightness, int32_t contrast) {
  if (!current_canvas) return;
  // Limits the input to 0..100 and scales its distance from 50: 75 gives 45416, 0 gives -90832,
  // and 150 counts as 100.
  const auto to_setting = [](int32_t v) {
    return static_cast<int32_t>(std::lround((std::clamp(v, 0, 100) - 50) / 50.0 * kBrightnessContrastLimit));
  };
  // The globals are borrowed for one application. They are put back and the curve is rebuilt from
  // them, so a caller finds settings and tables in agreement afterwards.
  const int32_t kept_brightness = brightness_setting, kept_contrast = contrast_setting;
  brightness_setting = to_setting(brightness);
  contrast_setting = to_setting(contrast);
  build_brightness_contrast_curve();
  apply_tonal_tables(0);
  brightness_setting = kept_brightness;
  contrast_setting = kept_contrast;
  build_brightness_contrast_curve();
}

bool brightness_contrast_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t brightness = 0, contrast = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Both values are taken as written: maximum below minimum means no limits.
      if (!script_parse_fixed_arg(cursor, "brightness", &brightness, 1.0, 0.0) ||
          !script_parse_fixed_arg(cursor, "contrast", &contrast, 1.0, 0.0) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kBrightnessContrastOpcode, 0, kBrightnessContrastRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, &brightness, sizeof brightness, kScriptLongs);
      session_put_bytes(session, &contrast, sizeof contrast, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      if (!read_value(session, &brightness) || !read_value(session, &contrast)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "brightness_contrast brightness %7.5f contrast %7.5f\n", brightness / 65536.0,
                    contrast / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_value(session, &brightness) || !read_value(session, &contrast)) return false;
      run_brightness_contrast(1, &brightness, &contrast);
      return true;
    case kScriptDescribe:
      // The position is taken before the value is read, so it points at the brightness itself; the
      // read then moves the session on to the contrast.
      describe_script_fixed_param(kBrightnessLabel, session_tell(session), -kBrightnessContrastLimit,
                                  kBrightnessContrastLimit, tbx_fixed_ratio(1, 50), kFixedDisplay);
      if (!read_value(session, &brightness)) return false;
      describe_script_fixed_param(kContrastLabel, session_tell(session), -kBrightnessContrastLimit,
                                  kBrightnessContrastLimit, tbx_fixed_ratio(1, 50), kFixedDisplay);
      return read_value(session, &contrast);
    default:
      return true;
  }
}
