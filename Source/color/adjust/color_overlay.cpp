/*
 * Mixes the current painting colour into the pixels of a picture, either as a dye or as a cover,
 * with a strength that a chosen source can vary from pixel to pixel. The dialog, the preview, the
 * run and script playback share one static settings object, which the row pass reads for opacity
 * and model. A run chooses its target, lets the dialog change the settings unless it is a
 * playback, takes an undo checkpoint and then processes the rows. Recording is passed on as a
 * callback once the rows have succeeded.
 */
#include "color/adjust/color_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_control.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"

namespace {

constexpr int16_t kOverlayingTitle = 46;
constexpr int16_t kMissingDialogMessage = 217;
constexpr int16_t kSourceMenu = 93;
enum : int16_t {
  kPreviewItem = 3,
  kOpacityItem = 4,
  kSourceTitleItem = 5,
  kSourceItem = 6,
  kDyeItem = 7,
  kCoverItem = 8,
};
constexpr int16_t kOpacityTitle = 59;
// Exactly 1/65536: every slider value becomes its opacity without rounding.
constexpr double kSliderUnit = 1.52587890625e-05;
enum : int16_t { kOpacityLabel = 62, kModelLabel = 63, kSourceLabel = 121 };

struct OverlayDialog {
  SliderEffectDialog frame;
};

OverlayDialog& dialog_state() {
  static OverlayDialog state;
  return state;
}

// The effect over the part of the picture the preview shows, into the preview only.
void render_preview() {
  // The source and the mask flag are read again at each drawing, so a change in the dialog shows
  // up as soon as the preview is redrawn.
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    const ColorOverlaySettings& s = color_overlay_settings();
    color_overlay_rows(shown, rect, s.using_source, s.mask_flag != 0, true);
  });
}

int opacity_slider_action() {
  color_overlay_opacity_changed();
  return 0;
}

// Both controls are set from the one model value, so they cannot both be on. A control that is not
// found is skipped.
void show_model(int16_t model) {
  const OverlayDialog& st = dialog_state();
  if (TbxControlHandle dye = st.frame.control(kDyeItem)) tbx_set_control_value(dye, model == kOverlayDye ? 1 : 0);
  if (TbxControlHandle cover = st.frame.control(kCoverItem)) tbx_set_control_value(cover, model == kOverlayCover ? 1 : 0);
}

// True on OK with the settings the dialog shows; Cancel puts back those it opened with.
bool overlay_dialog(picture* target, const ShortRect& rect, bool masked) {
  OverlayDialog& st = dialog_state();
  ColorOverlaySettings& s = color_overlay_settings();
  // Copied before anything is changed, so that Cancel can put back the whole set, including the
  // mask flag written on the next line.
  const ColorOverlaySettings kept = s;
  s.mask_flag = masked ? 1 : 0;
  if (!st.frame.open(kColorOverlayDialog, target, rect, kPreviewItem, 0, color_overlay_item_proc)) {
    error_alert(kMissingDialogMessage);
    return false;
  }
  // The settings outlive the document they were chosen in, so a remembered channel may no longer
  // exist. Its index is the source number less 5: source 8 asks for channel 3. When there is none,
  // paper grain takes its place.
  if (s.using_source >= kShiftFirstChannel && !nth_channel_entry(s.using_source - 5, false))
    s.using_source = kShiftPaperGrain;
  TbxMenuHandle menu = load_channel_source_menu(kSourceMenu);
  // The slider works in 1/65536 steps and the half rounds to nearest: an opacity of 0.3 becomes
  // 19661.
  s.opacity_slider_value = static_cast<int32_t>(s.opacity * 65536.0 + 0.5);
  if (!st.frame.add_sliders({{kOpacityItem, kOpacityTitle, -0x10000, 0x10000, tbx_fixed_ratio(1, 100),
                              slider_text_percent, opacity_slider_action, &s.opacity_slider_value}},
                            {kOpacityTitle}, "-100%")) {
    error_alert(kOutOfMemoryAlert);
    // The menu is not attached to the pop-up yet, so it has to be released here.
    release_channel_source_menu(kSourceMenu, menu);
    s = kept;
    return false;
  }
  // From here on the item procedure can redraw the slider; before this the pointer gives it
  // nothing to draw.
  s.opacity_slider = st.frame.slider_of(kOpacityItem);
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kSourceMenu, menu, &s.using_source);
  // The clone luminance entry can be chosen only while a clone source is set; color_overlay makes
  // the same check for a source remembered from earlier.
  if (menu) {
    if (clone_source)
      tbx_enable_menu_item(menu, kShiftCloneLuminance);
    else
      tbx_disable_menu_item(menu, kShiftCloneLuminance);
  }
  show_model(s.model);
  st.frame.show();
  for (;;) {
    switch (const int16_t item = st.frame.next_item()) {
      case SliderEffectDialog::kOk:
        s.opacity = s.opacity_slider_value * kSliderUnit;
        // Cleared before the frame closes, so that no redraw reaches a slider that is going away.
        s.opacity_slider = nullptr;
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        s.opacity_slider = nullptr;
        st.frame.close();
        s = kept;
        // Putting back the copy also brings back the slider pointer as it was on opening, so it is
        // cleared a second time.
        s.opacity_slider = nullptr;
        return false;
      case kOpacityItem:
        // During the drag opacity_slider_action already updates the opacity and draws the preview;
        // this takes over the final value and has the preview drawn once more.
        if (st.frame.track_slider(item)) {
          s.opacity = s.opacity_slider_value * kSliderUnit;
          invalidate_effect_preview();
        }
        break;
      case kSourceItem:
        st.frame.track_popup();
        invalidate_effect_preview();
        break;
      case kDyeItem:
      case kCoverItem:
        s.model = item == kDyeItem ? kOverlayDye : kOverlayCover;
        show_model(s.model);
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}

// Opacity, source and model must be written in the order read_settings expects, and with the same
// data kinds.
void record_overlay() {
  const ColorOverlaySettings& s = color_overlay_settings();
  const ScriptRecordHeader h{kColorOverlayOpcode, 0, kColorOverlayRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&s.opacity, sizeof s.opacity, kScriptExtended);
  record_to_all_sessions(&s.using_source, sizeof s.using_source, kScriptWords);
  record_to_all_sessions(&s.model, sizeof s.model, kScriptWords);
}

// Stops at the first value that is not delivered, so true means that the three values were read.
bool read_settings(ScriptSession* session, ColorOverlaySettings* s) {
  return session_get_bytes(session, &s->opacity, sizeof s->opacity, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &s->using_source, sizeof s->using_source, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &s->model, sizeof s->model, kScriptWords) == kSessionDelivered;
}

}  // namespace

void color_overlay_item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem) {
    render_preview();
  } else if (item == kOpacityItem) {
    if (LegacySlider* slider = color_overlay_settings().opacity_slider) slider_sync_to_value(slider);
  }
}

// The opacity has to be derived from the slider first, because the row pass reads the opacity and
// not the slider value.
void color_overlay_opacity_changed() {
  ColorOverlaySettings& s = color_overlay_settings();
  s.opacity = s.opacity_slider_value * kSliderUnit;
  render_preview();
}

ColorOverlaySettings& color_overlay_settings() {
  static ColorOverlaySettings settings;
  return settings;
}

// The sign matters to the cover model alone, where a negative opacity pushes the pixel away from
// the colour instead of towards it; the dye uses the strength as it comes. The top byte of the
// pixel is passed through unchanged.
uint32_t overlay_pixel(uint32_t pixel, uint32_t colour, uint32_t strength, int16_t model, bool negative) {
  uint32_t rgb;
  if (model == kOverlayDye)
    rgb = mix_absorption(pixel, colour, strength);
  else if (negative)
    rgb = extrapolate_rgb(pixel, colour, strength);
  else
    rgb = blend_rgb(pixel, colour, strength);
  return (pixel & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

bool color_overlay_rows(picture* target, const ShortRect& rect, ShiftSource using_source, bool masked, bool preview) {
  const ColorOverlaySettings& s = color_overlay_settings();
  // The opacity becomes a sign and a 16-bit strength. Full opacity gives 65536, which is held at
  // 65535; -0.5 gives a strength of 32767 with the negative flag set.
  const auto f = static_cast<int32_t>(std::trunc(s.opacity * 65536.0 + 0.5));
  const uint32_t m = static_cast<uint32_t>(std::min(std::abs(f), 65535));
  const bool negative = f < 0;
  const uint32_t colour = painting_colour() & 0x00FFFFFFu;
  const int16_t model = s.model;
  SourcedPass pass;
  pass.target = target;
  pass.rect = rect;
  pass.source = using_source;
  pass.masked = masked;
  pass.preview = preview;
  // Captured by value, so colour, strength and model stay the same for the whole pass.
  return run_sourced_pass(pass, kOverlayingTitle, [=](uint32_t pixel, int32_t w) {
    // A negative weight means full strength. Otherwise the strength is scaled by w/255 with
    // rounding: 32768 at weight 128 gives 16448, and weight 255 gives the full strength back. The
    // largest product, 65535 * 255 + 127, fits easily in 32 bits.
    const uint32_t strength = w < 0 ? m : (m * static_cast<uint32_t>(w) + 127) / 255;
    return overlay_pixel(pixel, colour, strength, model, negative);
  });
}

void color_overlay(int16_t playback) {
  if (!current_canvas) return;
  ColorOverlaySettings& s = color_overlay_settings();
  // Done before the target is chosen and for playback as well, since a recorded source may need a
  // clone source that is not set now.
  if (!clone_source && s.using_source == kShiftCloneLuminance) s.using_source = kShiftPaperGrain;
  FocusTarget t;
  if (!choose_focus_target(playback != 0, &t)) return;
  const bool masked = !t.plain;
  if (!playback && !overlay_dialog(t.target, t.area, masked)) return;
  // A stop left over from earlier must not be taken for one during this run, because the failure
  // branch below decides by that flag whether to undo.
  clear_user_abort();
  // Comes after the dialog, so Cancel leaves no undo step, and before the first row is written.
  checkpoint_focus_target(t, kColorOverlayOpcode);
  if (!color_overlay_rows(t.target, t.area, s.using_source, masked, false)) {
    // A stop has undone the rows written already; rows that could not be had leave an empty step.
    if (!user_abort_requested) undo_last_operation(true);
    user_abort_requested = 0;
    return;
  }
  // Reached only when the rows have succeeded, so a stopped or failed run is not recorded.
  finish_focus_run(t, false, record_overlay);
}

bool color_overlay_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // A fresh set with default values: parsing, printing and describing leave the shared settings
  // alone.
  ColorOverlaySettings s;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_double_arg(cursor, "opacity", &s.opacity, 0.0, 1.0) ||
          !script_parse_short_arg(cursor, "using", &s.using_source, 1, 5) ||
          !script_parse_short_arg(cursor, "model", &s.model, 0, 1) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kColorOverlayOpcode, 0, kColorOverlayRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, &s.opacity, sizeof s.opacity, kScriptExtended);
      session_put_bytes(session, &s.using_source, sizeof s.using_source, kScriptWords);
      session_put_bytes(session, &s.model, sizeof s.model, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (!read_settings(session, &s)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "color_overlay opacity %8.5f using %d model %d\n", s.opacity, s.using_source,
                    s.model);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // Playback reads straight into the shared settings, because color_overlay takes its values
      // from there. The next dialog therefore opens with what the script used.
      if (!read_settings(session, &color_overlay_settings())) return false;
      color_overlay(1);
      return true;
    case kScriptDescribe:
      // For each parameter the position is taken before its value is read, so it marks where that
      // value is stored; the read then moves on to the next one.
      describe_script_extended_param(kOpacityLabel, session_tell(session), 0.0, 1.0, 0.01, 0);
      if (session_get_bytes(session, &s.opacity, sizeof s.opacity, kScriptExtended) != kSessionDelivered) return false;
      describe_script_menu_param(kSourceLabel, session_tell(session), 0);
      if (session_get_bytes(session, &s.using_source, sizeof s.using_source, kScriptWords) != kSessionDelivered)
        return false;
      describe_script_choice_param(kModelLabel, session_tell(session), 2);
      return session_get_bytes(session, &s.model, sizeof s.model, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}
