/*
 * Turns an area into three flat colours, with a dialog, a live preview and a script form of the
 * run. One static ApplyScreenParams is shared by the dialog, the preview, the final render and
 * script playback, so edits show at once and Cancel has to restore a copy. run_apply_screen picks
 * the target, shows the dialog unless a script drives it, takes an undo checkpoint and calls
 * render_apply_screen, which hands a per-pixel function to run_sourced_pass. Records go field by
 * field, so put_params, read_params and the describe branch must keep the same order.
 */
#include "effects/apply_screen/apply_screen.h"

#include <cmath>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "color/adjust/colour_shift.h"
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

namespace {

constexpr int16_t kScreeningTitle = 113;  // string list 1
constexpr int16_t kMessageList = 1;
constexpr int16_t kColourPrompt = 385;  // string list 1
enum : int16_t {
  kPreviewItem = 3,
  kFirstColourItem = 4,
  kSecondColourItem = 5,
  kThirdColourItem = 6,
  kThreshold1Item = 7,
  kThreshold2Item = 8,
  kUsingTitleItem = 9,
  kUsingItem = 10,
};
enum : int16_t { kThreshold1Title = 62, kThreshold2Title = 63 };  // string list 2
enum : int16_t { kFirstColourLabel = 1, kSecondColourLabel = 2, kThirdColourLabel = 3, kThreshold1Label = 34,
                 kThreshold2Label = 35 };                       // parameter labels
constexpr int16_t kRecordedSourcesMenu = 123;
constexpr int16_t kSeparatorSource = 4;

// The sliders are given the addresses of threshold1 and threshold2, so this state has to outlive
// the open dialog. merge is kept here because the preview callbacks receive no such argument.
struct ScreenDialog {
  SliderEffectDialog frame;
  bool merge = false;
  int32_t threshold1 = 0, threshold2 = 0;  // 16.16, linked to the sliders
};

// A single static instance, because draw_apply_screen_dialog_item and apply_screen_slider_moved
// are plain callbacks without a context pointer and reach the open dialog through it.
ScreenDialog& dialog_state() {
  static ScreenDialog state;
  return state;
}

// Rounds to the nearest 16.16 step: 1.1 x 65536 = 72089.6 becomes 72090, and 0.8 becomes 52429.
// The half is added before a cut toward zero, so the rounding holds for values of zero and up.
int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// The source as the sourced pass numbers them (the menu's order shifted by its uniform entry);
// the separator, or a channel that has gone, is the paper grain.
ShiftSource pass_source(int16_t using_source) {
  // Source 5 asks for channel 1, source 6 for channel 2. The lookup is repeated for each render
  // because a recorded or remembered number may name a channel that is not there now.
  if (using_source == kSeparatorSource ||
      (using_source >= kScreenFirstChannel && !nth_channel_entry(using_source - 4, false)))
    using_source = kScreenPaperGrain;
  // Paper grain 1 becomes 2 and the first channel 5 becomes 6; the fallback is set before the
  // shift, so it is shifted too.
  return static_cast<ShiftSource>(using_source + 1);
}

// Returns a reference into the shared settings, so the colour picker can write straight into them.
// Whatever is not one of the first two swatches ends at the third colour, so pass swatch items
// only.
uint32_t& swatch_colour(int16_t item) {
  ApplyScreenParams& p = apply_screen_params();
  return item == kFirstColourItem ? p.first_colour : item == kSecondColourItem ? p.second_colour : p.third_colour;
}

// Moves the sliders' 16.16 values into the shared settings, where render_preview reads them. 72090
// comes back as about 1.100006, so even an untouched slider can shift a threshold by a fraction of
// a 16.16 step.
void take_slider_values() {
  apply_screen_params().threshold1 = dialog_state().threshold1 / 65536.0;
  apply_screen_params().threshold2 = dialog_state().threshold2 / 65536.0;
}

void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    const ApplyScreenParams& p = apply_screen_params();
    render_apply_screen(shown, rect, p.first_colour, p.threshold1, p.threshold2, p.second_colour, p.third_colour,
                        p.using_source, dialog_state().merge, true);
  });
}

// True on OK; Cancel puts back the settings it opened with.
bool screen_dialog(picture* target, const ShortRect& rect, bool merge) {
  ScreenDialog& st = dialog_state();
  ApplyScreenParams& p = apply_screen_params();
  // The dialog edits p in place so that the preview can show the changes; this copy is what Cancel
  // brings back, including a source replaced by the checks below.
  const ApplyScreenParams kept = p;
  set_cursor_by_id(kDefaultCursorId, 0);
  st.merge = merge;
  // Loaded before the dialog opens, so the early exits that follow have to release it themselves.
  TbxMenuHandle menu = load_channel_source_menu(kApplyScreenMenu);
  if (!menu) return false;
  if (!st.frame.open(kApplyScreenDialog, target, rect, kPreviewItem, 0, draw_apply_screen_dialog_item)) {
    release_channel_source_menu(kApplyScreenMenu, menu);
    return false;
  }
  // Filled before add_sliders receives their addresses, so the sliders do not start from values
  // left by an earlier dialog.
  st.threshold1 = fixed_of(p.threshold1);
  st.threshold2 = fixed_of(p.threshold2);
  // The sliders run from 0 to 0x20000, which is 2.0 in 16.16, in steps of 1/256. At 2.0
  // screen_threshold gives 510, the sum of full luminance and a tone of 255.
  const int32_t step = tbx_fixed_ratio(1, 256);
  if (!st.frame.add_sliders({{kThreshold1Item, kThreshold1Title, 0, 0x20000, step, slider_text_percent,
                              apply_screen_slider_moved, &st.threshold1},
                             {kThreshold2Item, kThreshold2Title, 0, 0x20000, step, slider_text_percent,
                              apply_screen_slider_moved, &st.threshold2}},
                            {kThreshold1Title, kThreshold2Title}, "99.00")) {
    error_alert(kOutOfMemoryAlert);
    release_channel_source_menu(kApplyScreenMenu, menu);
    p = kept;
    return false;
  }
  for (int16_t item : {kFirstColourItem, kSecondColourItem, kThirdColourItem}) st.frame.draw_user_item(item);
  // The popup is bound to p.using_source further down, so a stored channel that cannot be found
  // has to be replaced first.
  if (p.using_source >= kSeparatorSource && !nth_channel_entry(p.using_source - 4, false))
    p.using_source = kScreenPaperGrain;
  // The clone's luminance can be chosen only while a clone source is set; without one, a stored
  // choice of it would point at a disabled menu item, so it falls back to the paper grain.
  if (clone_source) {
    tbx_enable_menu_item(menu, kScreenCloneLuminance);
  } else {
    tbx_disable_menu_item(menu, kScreenCloneLuminance);
    if (p.using_source == kScreenCloneLuminance) p.using_source = kScreenPaperGrain;
  }
  st.frame.attach_popup(kUsingItem, kUsingTitleItem, kApplyScreenMenu, menu, &p.using_source);
  st.frame.show();
  for (;;) {
    switch (const int16_t item = st.frame.next_item()) {
      case SliderEffectDialog::kOk:
        take_slider_values();
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        st.frame.close();
        p = kept;
        return false;
      case kFirstColourItem:
      case kSecondColourItem:
      case kThirdColourItem:
        pick_effect_colour(st.frame.dialog(), item, kMessageList, kColourPrompt, &swatch_colour(item));
        break;
      case kThreshold1Item:
      case kThreshold2Item:
        // The settings and the preview change only when track_slider returns true; otherwise both
        // stay as they are.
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
bool put_params(Put put, const ApplyScreenParams& p, int16_t sub_code) {
  // The length in the header is a constant, so a field added or removed here means changing
  // kApplyScreenRecordLength as well. The chain stops at the first put that fails.
  const ScriptRecordHeader h{kApplyScreenOpcode, sub_code, kApplyScreenRecordLength};
  return put(&h, sizeof h, kScriptHeader) && put(&p.first_colour, 4, kScriptColours) &&
         put(&p.second_colour, 4, kScriptColours) && put(&p.third_colour, 4, kScriptColours) &&
         put(&p.threshold1, sizeof p.threshold1, kScriptExtended) &&
         put(&p.threshold2, sizeof p.threshold2, kScriptExtended) && put(&p.using_source, 2, kScriptWords);
}

// Mirrors the field order of put_params but leaves the header out. When it returns false, the
// fields before the failed one may already be filled.
bool read_params(ScriptSession* session, ApplyScreenParams* p) {
  return session_get_bytes(session, &p->first_colour, 4, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, &p->second_colour, 4, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, &p->third_colour, 4, kScriptColours) == kSessionDelivered &&
         session_get_bytes(session, &p->threshold1, sizeof p->threshold1, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &p->threshold2, sizeof p->threshold2, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &p->using_source, 2, kScriptWords) == kSessionDelivered;
}

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

}  // namespace

ApplyScreenParams& apply_screen_params() {
  static ApplyScreenParams params;
  return params;
}

// The default thresholds give 1.1 x 255 = 280.5, hence 281, and 0.8 x 255 = 204.
int16_t screen_threshold(double t) { return static_cast<int16_t>(static_cast<int32_t>(std::trunc(t * 255.0 + 0.5))); }

uint32_t screen_colour(uint32_t pixel, int32_t tone, int16_t t1, int16_t t2, const ApplyScreenParams& p) {
  // Luminance is weighted 30/59/11 and rounded by the added 50: pixel 0x204060 gives (960 + 3776 +
  // 1056 + 50) / 100 = 58. With a tone of 150 the sum is 208.
  const int32_t s = tone + static_cast<int32_t>((30 * (pixel >> 16 & 0xFF) + 59 * (pixel >> 8 & 0xFF) +
                                                 11 * (pixel & 0xFF) + 50) / 100);
  // Both tests are strict: with 281 and 204, a sum of 281 takes the second colour and 204 the
  // third. t1 is tested first, so when it lies below t2 the second colour is never reached.
  const uint32_t colour = s > t1 ? p.first_colour : s > t2 ? p.second_colour : p.third_colour;
  return colour & 0x00FFFFFFu;
}

bool render_apply_screen(picture* target, const ShortRect& rect, uint32_t first_colour, double threshold1,
                         double threshold2, uint32_t second_colour, uint32_t third_colour, int16_t using_source,
                         bool merge, bool preview) {
  // Carries just the three colours; its threshold fields keep their defaults unread, as
  // screen_colour gets t1 and t2 separately.
  ApplyScreenParams colours;
  colours.first_colour = first_colour;
  colours.second_colour = second_colour;
  colours.third_colour = third_colour;
  const int16_t t1 = screen_threshold(threshold1), t2 = screen_threshold(threshold2);
  SourcedPass pass;
  pass.target = target;
  pass.rect = rect;
  pass.source = pass_source(using_source);
  pass.masked = merge;
  pass.preview = preview;
  return run_sourced_pass(pass, kScreeningTitle, [colours, t1, t2](uint32_t pixel, int32_t tone) {
    // A negative tone counts as zero, so it cannot darken the sum. The pixel's top byte passes
    // through unchanged, since screen_colour returns only the low 24 bits.
    return (pixel & 0xFF000000u) | screen_colour(pixel, tone < 0 ? 0 : tone, t1, t2, colours);
  });
}

void draw_apply_screen_dialog_item(TbxDialogPtr dialog, int16_t item) {
  switch (item) {
    case kPreviewItem:
      render_preview();
      return;
    case kFirstColourItem:
    case kSecondColourItem:
    case kThirdColourItem:
      draw_colour_swatch(dialog, item, swatch_colour(item));
      return;
    case kThreshold1Item:
    case kThreshold2Item:
      dialog_state().frame.sync_slider(item);
      return;
    default:
      return;
  }
}

// The settings have to be updated first, because render_preview reads them and not the sliders'
// fixed values.
int apply_screen_slider_moved() {
  take_slider_values();
  render_preview();
  return 0;
}

void run_apply_screen(bool from_script) {
  if (!current_canvas) return;
  FocusTarget t;
  if (!choose_focus_target(from_script, &t)) return;
  const bool merge = !t.plain;
  if (!from_script && !screen_dialog(t.target, t.area, merge)) return;
  // A stop request left over from earlier would make a failed render below look like the user's
  // stop.
  clear_user_abort();
  // Taken after the dialog, so Cancel leaves no checkpoint, and before the render, while the
  // pixels are still untouched.
  checkpoint_focus_target(t, kApplyScreenOpcode);
  const ApplyScreenParams& p = apply_screen_params();
  if (!render_apply_screen(t.target, t.area, p.first_colour, p.threshold1, p.threshold2, p.second_colour,
                           p.third_colour, p.using_source, merge, false) &&
      user_abort_requested) {
    user_abort_requested = 0;
    return;
  }
  // Rows that could not be had leave the pixels as they were; the run is still recorded.
  finish_focus_run(t, false, [] {
    // Sub-code 0 tells a record of an actual run from one compiled from text. The wrapper returns
    // true each time so that put_params goes on to the last field.
    put_params(
        [](const void* bytes, int32_t n, int16_t kind) {
          record_to_all_sessions(bytes, n, kind);
          return true;
        },
        apply_screen_params(), 0);
  });
}

void apply_screen_menu_action(int16_t flag) { run_apply_screen(flag != 0); }

bool apply_screen_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Parse, print and describe work on this local record and leave the dialog's settings alone;
  // play writes to the shared ones.
  ApplyScreenParams p;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Lower above upper: the thresholds are taken as written.
      if (!script_parse_short_arg(cursor, "using", &p.using_source, 1, 7) ||
          !script_parse_double_arg(cursor, "threshold1", &p.threshold1, 1.0, 0.0) ||
          !script_parse_double_arg(cursor, "threshold2", &p.threshold2, 1.0, 0.0) ||
          !script_parse_rgb_args(cursor, &p.first_colour, "red1", "green1", "blue1") ||
          !script_parse_rgb_args(cursor, &p.second_colour, "red2", "green2", "blue2") ||
          !script_parse_rgb_args(cursor, &p.third_colour, "red3", "green3", "blue3") || !script_expect_end_of_line(cursor))
        return false;
      // Nothing is written until the whole line has parsed, so a bad line leaves no partial record
      // behind.
      return put_params(
          [session](const void* bytes, int32_t n, int16_t kind) { return session_put_bytes(session, bytes, n, kind); },
          p, kApplyScreenParsedSubCode);
    }
    case kScriptPrint: {
      if (!read_params(session, &p)) return false;
      char line[256];
      // Uses the keywords of the parse branch in the same order. A second colour of 0x008000
      // prints as red2 0 green2 128 blue2 0.
      std::snprintf(line, sizeof line,
                    "apply_screen using %d threshold1 %8.5f threshold2 %8.5f red1 %d green1 %d blue1 %d red2 %d "
                    "green2 %d blue2 %d red3 %d green3 %d blue3 %d\n",
                    p.using_source, p.threshold1, p.threshold2, channel(p.first_colour, 16), channel(p.first_colour, 8),
                    channel(p.first_colour, 0), channel(p.second_colour, 16), channel(p.second_colour, 8),
                    channel(p.second_colour, 0), channel(p.third_colour, 16), channel(p.third_colour, 8),
                    channel(p.third_colour, 0));
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // run_apply_screen takes no settings, so they reach it through the shared ones. They stay
      // there afterwards, and the next dialog opens with the played values.
      if (!read_params(session, &apply_screen_params())) return false;
      run_apply_screen(true);
      return true;
    case kScriptDescribe: {
      const auto next = [session](auto* field, int32_t n, int16_t kind) {
        return session_get_bytes(session, field, n, kind) == kSessionDelivered;
      };
      // session_tell has to come before the read of the same field: it gives the position where
      // that value starts, and the read moves past it.
      describe_script_color_param(kFirstColourLabel, session_tell(session));
      if (!next(&p.first_colour, 4, kScriptColours)) return false;
      describe_script_color_param(kSecondColourLabel, session_tell(session));
      if (!next(&p.second_colour, 4, kScriptColours)) return false;
      describe_script_color_param(kThirdColourLabel, session_tell(session));
      if (!next(&p.third_colour, 4, kScriptColours)) return false;
      // The range and step match the dialog's sliders: 0 to 2.0 by 1/256 = 0.00390625.
      describe_script_extended_param(kThreshold1Label, session_tell(session), 0.0, 2.0, 0.00390625, 0);
      if (!next(&p.threshold1, sizeof p.threshold1, kScriptExtended)) return false;
      describe_script_extended_param(kThreshold2Label, session_tell(session), 0.0, 2.0, 0.00390625, 0);
      if (!next(&p.threshold2, sizeof p.threshold2, kScriptExtended)) return false;
      describe_script_menu_param(kRecordedSourcesMenu, session_tell(session), 0);
      return next(&p.using_source, 2, kScriptWords);
    }
    default:
      return true;
  }
}
