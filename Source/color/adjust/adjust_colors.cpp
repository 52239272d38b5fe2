/*
 * Shifts hue, saturation and lightness on behalf of a menu command, direct calls and a script
 * line, which all meet in run_adjust_colors. It finds the target, loads the kept settings into
 * 16.16 working copies, builds the saturation and lightness curves and then goes to the pass,
 * through the dialog unless it plays back. Hue reaches a pass through the settings, the other two
 * through the curves, so both must be current before a preview or final pass. The dialog, its
 * callbacks and apply share one run state. Only a finished pass is recorded, redrawn and marked as
 * a change.
 */
#include "color/adjust/adjust_colors.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/shift_source_popup.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channels/channel_lookup.h"
#include "selection/selection_state.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPreviewItem = 3,
  kHueItem = 4,
  kSourceTitleItem = 5,
  kSourceItem = 6,
  kSaturationItem = 7,
  kLightnessItem = 8,
  kResetItem = 9,
};
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kLabelWidthItem = 59;
constexpr int16_t kHueTitle = 78, kSaturationTitle = 79, kLightnessTitle = 80;
constexpr int16_t kHueLabel = 222, kSaturationLabel = 223, kLightnessLabel = 224, kSourceMenuLabel = 121;

struct AdjustColorsRun : ShiftDialogRun {
  int32_t hue = 0;  // 16.16 working copy of the hue; saturation_shift and lightness_shift the others
  LegacySlider* sliders[3] = {};  // hue, saturation, lightness
};

// The slider and item callbacks get no pointer to their run, so the run lives in one static
// object. Only one run can therefore be in progress at a time.
AdjustColorsRun& run_state() {
  static AdjustColorsRun state;
  return state;
}

// Adds a half and cuts, so 0.25 gives 16384 and 0.2, which is 13107.2 steps, gives 13107.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536 + 0.5); }
// A number of a script line: rounded half up on both sides of zero, as the script numbers are,
// so that a printed line compiles back to its record.
int32_t line_fixed(double v) { return static_cast<int32_t>(std::floor(v * 65536 + 0.5)); }

// Has to run before a pass is built from moved sliders, because pass_for takes the hue from the
// settings and not from the working copy.
void settings_from_working_copies() {
  AdjustColorsSettings& s = adjust_colors_settings();
  s.hue = run_state().hue / 65536.0;
  s.saturation = saturation_shift / 65536.0;
  s.lightness = lightness_shift / 65536.0;
}

// Saturation and lightness are not among the fields set here: they act through the curves built
// beforehand from saturation_shift and lightness_shift.
ShiftPass pass_for(picture* target, const ShortRect& rect, bool preview, bool undoable, bool progress) {
  const AdjustColorsRun& r = run_state();
  ShiftPass p;
  p.target = target;
  p.rect = rect;
  p.source = adjust_colors_settings().source;
  p.masked = r.masked;
  p.preview = preview;
  p.undoable = undoable;
  p.progress = progress;
  p.hue = adjust_colors_settings().hue;
  return p;
}

void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    run_shift_pass(pass_for(shown, rect, true, true, true));
  });
}

// Each pointer is cleared as its slider goes, since the run state outlives the dialog.
void dispose_adjust_colors_sliders() {
  for (LegacySlider*& s : run_state().sliders) {
    slider_dispose(s);
    s = nullptr;
  }
}

// The sliders were made on the dialog's port, so they and the preview go before the dialog is
// closed.
void tear_down_dialog() {
  end_effect_preview();
  dispose_adjust_colors_sliders();
  close_shift_dialog(run_state(), kShiftSourceMenu);
}

// The dialog; true on OK (the settings then hold the dialog's values).
bool run_dialog() {
  AdjustColorsRun& r = run_state();
  AdjustColorsSettings& s = adjust_colors_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  r.menu = load_shift_source_menu(kShiftSourceMenu);
  TbxDialogPtr d = new_dialog_centered(kAdjustColorsDialog, nullptr, kTbxInFront);
  if (!d) {
    // Only the menu exists at this point, so it is released directly instead of through
    // tear_down_dialog.
    release_dialog_popup_menu(kShiftSourceMenu, r.menu, false);
    return false;
  }
  r.dialog = d;
  tbx_set_current_port(&d->port);
  clear_dialog_popups(d);
  install_user_item_proc(d, kPreviewItem, adjust_colors_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  // The first failure clears this flag, which stops the slider loop and leads to a single teardown
  // below.
  bool made = begin_effect_preview(d, r.target, &r.rect, &preview_at, 0, 0, 0);
  const int16_t items[3] = {kHueItem, kSaturationItem, kLightnessItem};
  const int16_t titles[3] = {kHueTitle, kSaturationTitle, kLightnessTitle};
  // Each slider is linked to its value by address. For saturation and lightness that is the shared
  // shift itself, so the curve builders need no copying step.
  int32_t* values[3] = {&r.hue, &saturation_shift, &lightness_shift};
  // A hue of 0x8000 is half a turn, so the slider covers the full circle from -0.5 to 0.5.
  const int32_t limits[3] = {0x8000, kShiftLimit, kShiftLimit};
  const Fixed steps[3] = {tbx_fixed_ratio(1, 256), tbx_fixed_ratio(1, 50), tbx_fixed_ratio(1, 50)};
  for (int i = 0; made && i < 3; ++i) {
    const ShortRect at = slider_well_rect(d, items[i], kSliderTitleList, {kLabelWidthItem});
    const std::string title = indexed_string(kSliderTitleList, titles[i]);
    r.sliders[i] = slider_create(&at, -limits[i], limits[i], values[i], &d->port, adjust_colors_slider_action, title.c_str(),
                                 slider_text_percent, steps[i], 1);
    made = r.sliders[i] != nullptr;
    if (made) install_user_item_proc(d, items[i], adjust_colors_item_proc);
  }
  if (!made) {
    tear_down_dialog();
    return false;
  }
  build_saturation_curve();
  build_lightness_curve();
  show_shift_dialog(r, kSourceItem, kSourceTitleItem, kShiftSourceMenu, &s.source);
  // The loop below writes into the settings as the sliders move, so Cancel needs this copy to go
  // back to.
  const AdjustColorsSettings kept = s;
  disable_main_menus(true);

  TbxEventRecord event{};
  DialogLoopHooks hooks;
  hooks.mouse_down = [](const TbxEventRecord& e) { preview_track_click(&e); };
  for (;;) {
    switch (next_dialog_item(d, &event, kCancelItem, hooks)) {
      case kOkItem:
        settings_from_working_copies();
        tear_down_dialog();
        return true;
      case kCancelItem:
        // Only the settings are put back; the working copies are loaded from them again at the
        // start of the next run.
        s = kept;
        tear_down_dialog();
        return false;
      case kHueItem:
        track_slider_under_pointer(d, r.sliders[0]);
        // Hue has no curve to rebuild: storing it is enough for the next preview pass.
        s.hue = r.hue / 65536.0;
        invalidate_effect_preview();
        break;
      case kSourceItem:
        popup_track_click(&r.popup);
        invalidate_effect_preview();
        break;
      case kSaturationItem:
        track_slider_under_pointer(d, r.sliders[1]);
        s.saturation = saturation_shift / 65536.0;
        build_saturation_curve();
        invalidate_effect_preview();
        break;
      case kLightnessItem:
        track_slider_under_pointer(d, r.sliders[2]);
        s.lightness = lightness_shift / 65536.0;
        build_lightness_curve();
        invalidate_effect_preview();
        break;
      case kResetItem:
        for (LegacySlider* slider : r.sliders) slider_set_value(slider, 0, 0);
        // Read back after all three sliders are at 0, so that settings, sliders and curves agree
        // before the preview is drawn again.
        settings_from_working_copies();
        reset_shift_curves();
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}

// Writes the header, then hue, saturation and lightness as longs and the source as a word. The
// script handler reads them in this same order, so both must change together.
void record_adjust_colors() {
  const AdjustColorsSettings& s = adjust_colors_settings();
  const ScriptRecordHeader h{kAdjustColorsOpcode, 0, kAdjustColorsRecordLength};
  const int32_t values[3] = {to_fixed(s.hue), to_fixed(s.saturation), to_fixed(s.lightness)};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  for (const int32_t& v : values) record_to_all_sessions(&v, sizeof v, kScriptLongs);
  record_to_all_sessions(&s.source, sizeof s.source, kScriptWords);
}

// Set while another command uses the shift as one of its own passes: it records itself.
bool& quiet_shift() {
  static bool quiet = false;
  return quiet;
}

// Final pass over the document. With undoable set, the old pixels are saved before the pass, and
// that undo step is closed only once the pass has finished.
void apply(bool undoable, bool progress) {
  AdjustColorsRun& r = run_state();
  canvas* c = r.owner;
  // Cleared first, so that an abort left from an earlier operation cannot end this one.
  user_abort_requested = 0;
  if (undoable) {
    // A target other than the canvas itself is a layer, which has its own kind of checkpoint.
    if (r.target != c)
      checkpoint_current_layer(c, &r.rect, kAdjustColorsOpcode);
    else
      checkpoint_canvas_pixels(c, r.rect, kAdjustColorsOpcode);
  }
  const bool done = run_shift_pass(pass_for(r.target, r.rect, false, undoable, progress));
  // An aborted pass leaves here, before anything is recorded or the document is marked as changed.
  if (user_abort_requested) {
    user_abort_requested = 0;
    return;
  }
  if (undoable) {
    if (done)
      end_undo_checkpoint();
    else
      undo_last_operation(true);  // no row buffers: the step holds nothing
  }
  if (!done) return;
  // A quiet caller gets the pixels alone: no record, no redraw, no change mark and no menu update.
  if (quiet_shift()) return;
  record_adjust_colors();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

bool read_long(ScriptSession* session, int32_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptLongs) == kSessionDelivered; }
bool read_short(ScriptSession* session, int16_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptWords) == kSessionDelivered; }

}  // namespace

AdjustColorsSettings& adjust_colors_settings() {
  static AdjustColorsSettings settings;
  return settings;
}

// Loads the settings, runs the dialog if there is one and applies the result. Without a canvas, a
// usable target or memory for the curves it returns with no pixel changed.
void run_adjust_colors(int16_t playback, int16_t undoable, int16_t progress) {
  canvas* c = current_canvas;
  if (!c) return;
  AdjustColorsSettings& s = adjust_colors_settings();
  ShiftTarget t;
  if (!start_shift_command(c, playback != 0, &s.source, &t)) return;
  AdjustColorsRun& r = run_state();
  // Resets everything from the last run, including its dialog and slider pointers, before the new
  // target goes in.
  r = AdjustColorsRun{};
  r.owner = t.owner;
  r.target = t.target;
  r.rect = t.rect;
  r.masked = t.masked;
  r.hue = to_fixed(s.hue);
  // The shifts must be loaded before the curves are built, as the builders take no arguments and
  // work from these shared values.
  saturation_shift = to_fixed(s.saturation);
  lightness_shift = to_fixed(s.lightness);
  if (!alloc_shift_curves()) return;
  build_saturation_curve();
  build_lightness_curve();
  // Playback skips the dialog and uses the settings as they stand; a cancelled dialog skips apply,
  // but the curves are freed either way.
  if (playback || run_dialog()) apply(undoable != 0, progress != 0);
  free_shift_curves();
}

// The values are written into the kept settings and stay there, so the next dialog opens with
// them.
void adjust_colors_with_values(double hue, double saturation, double lightness, bool undoable, bool progress) {
  AdjustColorsSettings& s = adjust_colors_settings();
  s.hue = hue;
  s.saturation = saturation;
  s.lightness = lightness;
  run_adjust_colors(1, undoable ? 1 : 0, progress ? 1 : 0);
}

// Borrows the kept settings for one quiet, uniform pass and puts them back afterwards. The value
// argument travels as the lightness.
void adjust_colors_hsv(double hue, double saturation, double value, int16_t undoable, int16_t progress) {
  AdjustColorsSettings& s = adjust_colors_settings();
  const AdjustColorsSettings kept = s;
  s.source = kShiftUniform;
  quiet_shift() = true;
  adjust_colors_with_values(hue, saturation, value, undoable != 0, progress != 0);
  quiet_shift() = false;
  s = kept;
}

// Serves all three sliders and is not told which one moved, so it refreshes the settings and both
// curves before it draws.
int adjust_colors_slider_action() {
  settings_from_working_copies();
  build_saturation_curve();
  build_lightness_curve();
  render_preview();
  // Makes the dialog's port current again after the preview has been drawn.
  if (TbxDialogPtr d = run_state().dialog) tbx_set_current_port(&d->port);
  return 0;
}

void adjust_colors_item_proc(TbxDialogPtr, int16_t item) {
  AdjustColorsRun& r = run_state();
  if (!r.dialog) return;
  switch (item) {
    case kPreviewItem:
      render_preview();
      break;
    case kHueItem:
      slider_sync_to_value(r.sliders[0]);
      break;
    case kSaturationItem:
      slider_sync_to_value(r.sliders[1]);
      break;
    case kLightnessItem:
      slider_sync_to_value(r.sliders[2]);
      break;
    default:
      break;
  }
}

// Handles one record in four ways: compiling it from text, printing it as text, playing it and
// describing its parameters. Modes it does not know succeed without doing anything.
bool adjust_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t h = 0, sat = 0, light = 0;
  int16_t source = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double hue = 0, saturation = 0, lightness = 0;
      // Arguments are taken in a fixed order and nothing is written until the whole line has been
      // accepted, so a bad line leaves no partial record.
      if (!script_parse_short_arg(cursor, "using", &source, 0, 7) || !script_parse_double_arg(cursor, "h", &hue, -0.5, 0.5) ||
          !script_parse_double_arg(cursor, "s", &saturation, -1.4, 1.4) ||
          !script_parse_double_arg(cursor, "v", &lightness, -1.4, 1.4) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kAdjustColorsOpcode, 0, kAdjustColorsRecordLength};
      const int32_t values[3] = {line_fixed(hue), line_fixed(saturation), line_fixed(lightness)};
      session_put_bytes(session, &header, sizeof header, kScriptHeader);
      for (const int32_t& v : values) session_put_bytes(session, &v, sizeof v, kScriptLongs);
      session_put_bytes(session, &source, sizeof source, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (!read_long(session, &h) || !read_long(session, &sat) || !read_long(session, &light) || !read_short(session, &source))
        return false;
      char line[128];
      // Five decimals carry a value back unchanged: printing is off by at most 0.000005, about a
      // third of one 1/65536 step, and line_fixed rounds that to the same integer.
      std::snprintf(line, sizeof line, "adjust_colors using %d h %10.5f s %10.5f v %10.5f\n", source, h / 65536.0, sat / 65536.0,
                    light / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read_long(session, &h) || !read_long(session, &sat) || !read_long(session, &light) || !read_short(session, &source))
        return false;
      AdjustColorsSettings& s = adjust_colors_settings();
      // Stored only after all four reads succeeded, so a short record leaves the settings alone.
      // Playing does replace the values the dialog last kept.
      s.hue = h / 65536.0;
      s.saturation = sat / 65536.0;
      s.lightness = light / 65536.0;
      s.source = source;
      run_adjust_colors(1, 1, 1);
      return true;
    }
    case kScriptDescribe:
      // The position is taken before each read, so the description points at the value itself; the
      // read then moves on to the next one.
      describe_script_fixed_param(kHueLabel, session_tell(session), -0x8000, 0x8000, tbx_fixed_ratio(1, 256), 0);
      if (!read_long(session, &h)) return false;
      describe_script_fixed_param(kSaturationLabel, session_tell(session), -kShiftLimit, kShiftLimit, tbx_fixed_ratio(1, 50), 0);
      if (!read_long(session, &sat)) return false;
      describe_script_fixed_param(kLightnessLabel, session_tell(session), -kShiftLimit, kShiftLimit, tbx_fixed_ratio(1, 50), 0);
      if (!read_long(session, &light)) return false;
      describe_script_menu_param(kSourceMenuLabel, session_tell(session), 0);
      return read_short(session, &source);
    default:
      return true;
  }
}
