/*
 * Runs the glass distortion on the current focus target, with its dialog, live preview, undo and
 * script command. One program-wide settings object joins the parts: the dialog and script playback
 * fill it, pass_input copies it into the form the pixel passes take, and the recorder writes it
 * out after a run. Dialog sliders work on fixed-point copies that must be moved into the settings
 * before a preview or the final pass reads them. A run chooses the target, settles the settings,
 * takes an undo checkpoint and only then changes pixels, so a cancelled pass can be rolled back.
 * Script records come in three lengths, and each reader decides by the length how far to read.
 */
#include "effects/glass/glass_distortion.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/brush_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/glass/glass_kernel.h"
#include "effects/glass/glass_passes.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kNoUndoMessage = 249;
// Angles are 16.16 radians: 411776 / 65536 is about 6.2832, and 1143 / 65536 about 0.01744.
constexpr int32_t kTurn = 411776;
constexpr int32_t kDegree = 1143;
constexpr int16_t kAreaMargin = 50;

enum : int16_t {
  kScaleItem = 3,
  kSamplesItem = 4,
  kDirectionItem = 5,
  kPreviewItem = 6,
  kSourceTitleItem = 7,
  kSourceItem = 8,
  kSoftenItem = 9,
  kInvertItem = 10,
  kMapTitleItem = 11,
  kMapItem = 12,
  kQualityTitleItem = 13,
  kQualityItem = 14,
};
enum : int16_t { kScaleTitle = 47, kSamplesTitle = 65, kDirectionTitle = 117, kSoftenTitle = 118 };
enum : int16_t { kScaleLabel = 19, kSamplesLabel = 4, kInvertLabel = 319, kDirectionLabel = 320, kSoftenLabel = 318,
                 kBehindLabel = 402, kSourceDescribeMenu = 111 };
// Positions in the source menu of the two entries that need a clone source.
constexpr int16_t kCloneDifferenceItem = 2, kCloneLuminanceItem = 4;

// Copies the settings for one pass. The normalize pointer is kept as given: the preview passes
// null and the final run the address of the setting, so that object must outlive the pass.
GlassPassInput pass_input(const GlassDistortionSettings& s, uint8_t preview, float* normalize) {
  GlassPassInput in;
  in.scale = s.scale;
  in.using_source = s.using_source;
  in.soften = s.soften;
  in.inv = s.inv;
  in.merge_by_mask = s.merge_by_mask;
  in.nsamples = s.nsamples;
  in.map = s.map;
  in.preview = preview;
  in.normalize = normalize;
  in.direc = s.direc;
  in.quality = s.quality;
  in.behind = s.behind;
  return in;
}

// A softening above zero selects the softened pass, the only one that is told which part is shown.
// The returned float is what the preview keeps as normalize.
float run_pass(picture* target, picture* owner, const ShortRect& rect, const GlassPassInput& in,
               const ShortRect* shown = nullptr) {
  return in.soften > 0 ? glass_distortion_softened_pass(target, owner, rect, in, shown)
                       : glass_distortion_pass(target, owner, rect, in);
}

bool channel_missing(int16_t using_source) {
  // Values below kGlassChannel name built-in sources and are never reported missing. From there up
  // the value minus kGlassChannel is the index of a channel, which may no longer exist when an old
  // setting or record is used.
  return using_source >= kGlassChannel && !nth_channel_entry(using_source - kGlassChannel, false);
}

// ---- The dialog ------------------------------------------------------------------------------

struct GlassDialog {
  SliderEffectDialog frame;
  // Slider positions in 16.16. The scale is held as its base-2 logarithm, so equal slider steps
  // multiply the scale by equal factors.
  int32_t log_scale = 0, samples = 0x10000, direction = 0, soften = 0;
  LegacyPopup map_popup{}, quality_popup{};
};

GlassDialog& dialog_state() {
  static GlassDialog state;
  return state;
}

void take_slider_values() {
  GlassDialog& st = dialog_state();
  GlassDistortionSettings& s = glass_distortion_settings();
  // Undoes the logarithm: a position of 131072 is 2.0 and gives a scale of 4. The slider range of
  // -1 to 4 therefore covers scales from 0.5 to 16.
  s.scale = static_cast<float>(std::pow(2.0, st.log_scale / 65536.0));
  // Rounds to a whole count: 2.5, stored as 0x28000, becomes 3.
  s.nsamples = static_cast<int16_t>((st.samples + 0x8000) >> 16);
  s.direc = st.direction;
  s.soften = st.soften;
}

void render_preview() { render_glass_distortion_preview(); }

void glass_distortion_item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_preview();
  else if (item == kScaleItem || item == kSamplesItem || item == kDirectionItem || item == kSoftenItem)
    dialog_state().frame.sync_slider(item);
}

int slider_moved() {
  // The preview reads the settings, not the slider copies, so the values must be taken over first.
  take_slider_values();
  render_preview();
  return 0;
}

// True on OK with the settings the dialog shows; Cancel puts back the nine it opened with.
bool glass_dialog(picture* target, const ShortRect& area) {
  GlassDialog& st = dialog_state();
  GlassDistortionSettings& s = glass_distortion_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  if (!st.frame.open(kGlassDistortionDialog, target, area, kPreviewItem, preserve_transparency_on() ? 0 : 1,
                     glass_distortion_item_proc))
    return false;
  // The inverse of take_slider_values. The absolute value keeps the logarithm defined for a
  // negative scale, which comes back positive once the sliders are taken over.
  st.log_scale = static_cast<int32_t>(std::log(std::fabs(s.scale)) / std::log(2.0) * 65536.0 + 0.5);
  st.samples = s.nsamples * 65536;
  st.direction = s.direc;
  st.soften = s.soften;
  const std::vector<EffectSliderRow> sliders = {
      {kSoftenItem, kSoftenTitle, 0, 50 * 65536, tbx_fixed_ratio(1, 3), slider_text_fixed1, slider_moved, &st.soften},
      {kScaleItem, kScaleTitle, -65536, 4 * 65536, tbx_fixed_ratio(1, 50), slider_text_fixed2, slider_moved,
       &st.log_scale},
      {kSamplesItem, kSamplesTitle, 65536, 20 * 65536, 65536, slider_text_fixed2, slider_moved, &st.samples},
      {kDirectionItem, kDirectionTitle, 0, kTurn, kDegree, slider_text_degrees, slider_moved, &st.direction},
  };
  if (!st.frame.add_sliders(sliders, {kSoftenTitle, kScaleTitle, kSamplesTitle, kDirectionTitle}, "99.00"))
    return false;
  TbxMenuHandle menu = load_channel_source_menu(kGlassSourceMenu);
  if (!menu) {
    st.frame.close();
    return false;
  }
  // A source that cannot be used now falls back to paper grain before the popup is attached: a
  // channel that is gone, or a clone entry without a clone source.
  if (channel_missing(s.using_source)) s.using_source = kGlassPaperGrain;
  if (!clone_source && (s.using_source == kGlassCloneDifference || s.using_source == kGlassCloneLuminance))
    s.using_source = kGlassPaperGrain;
  for (int16_t item : {kCloneDifferenceItem, kCloneLuminanceItem})
    if (clone_source)
      tbx_enable_menu_item(menu, item);
    else
      tbx_disable_menu_item(menu, item);
  // The source, map and quality popups are given the addresses of the settings themselves, unlike
  // the sliders, so their choices need no step like take_slider_values.
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kGlassSourceMenu, menu, &s.using_source);
  TbxDialogPtr d = st.frame.dialog();
  const int16_t file = tbx_selected_resource_file();
  popup_attach(&st.map_popup, file, d, kGlassDistortionDialog, kMapItem, kMapTitleItem, kGlassMapMenu, nullptr, &s.map,
               nullptr, 1, 0);
  popup_attach(&st.quality_popup, file, d, kGlassDistortionDialog, kQualityItem, kQualityTitleItem, kGlassQualityMenu,
               nullptr, &s.quality, nullptr, 1, 0);
  tbx_set_dialog_item_value(d, kInvertItem, s.inv ? 1 : 0);
  // Taken after the source fallback, so Cancel returns to a source that can be used and not to the
  // missing one.
  const GlassDistortionSettings kept = s;
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        take_slider_values();
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel: {
        // Previews store their result in normalize while the dialog is open, so it is saved around
        // the copy that restores everything else.
        const float normalize = s.normalize;
        st.frame.close();
        s = kept;
        s.normalize = normalize;  // the last preview's mean stays
        return false;
      }
      case kScaleItem:
      case kSamplesItem:
      case kDirectionItem:
      case kSoftenItem:
        if (st.frame.track_slider(item)) take_slider_values();
        break;
      case kSourceItem:
        // The preview is marked stale only when the popup reports a change; the invert box changes
        // on every click and so does this unconditionally.
        if (st.frame.track_popup()) invalidate_effect_preview();
        break;
      case kInvertItem:
        s.inv = s.inv ? 0 : 1;
        tbx_set_dialog_item_value(d, kInvertItem, s.inv);
        invalidate_effect_preview();
        break;
      case kMapItem:
        if (popup_track_click(&st.map_popup)) invalidate_effect_preview();
        break;
      case kQualityItem:
        if (popup_track_click(&st.quality_popup)) invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}

// ---- The record ------------------------------------------------------------------------------

bool get(ScriptSession* session, void* out, int32_t count, int16_t conversion) {
  return session_get_bytes(session, out, count, conversion) == kSessionDelivered;
}

// The fields of a record as stored, with the defaults of the shorter forms.
struct StoredGlass {
  // The defaults serve text lines that end early and the printing of short records. Playing a
  // short record does not use them; play_record makes its own choices.
  float scale = 1.0f;
  int16_t using_source = 1;
  float normalize = 0.0f;
  int16_t nsamples = 1;
  int16_t inv = 0;
  int32_t direc = 0;
  int16_t quality = 1;
  int32_t soften = 0;
  int16_t map = 1;
  int16_t behind = 0;
};

// The four fields present in every form of the record. Their order is the stored order, shared
// with put_record, play_record and describe_record.
bool read_first(ScriptSession* session, StoredGlass* g) {
  return get(session, &g->scale, 4, kScriptFloats) && get(session, &g->using_source, 2, kScriptWords) &&
         get(session, &g->normalize, 4, kScriptFloats) && get(session, &g->nsamples, 2, kScriptWords);
}

// The fields added by the longer forms. The middle length ends after map, so asking for behind
// there would read beyond the record.
bool read_rest(ScriptSession* session, StoredGlass* g, bool with_behind) {
  return get(session, &g->inv, 2, kScriptWords) && get(session, &g->direc, 4, kScriptLongs) &&
         get(session, &g->quality, 2, kScriptWords) && get(session, &g->soften, 4, kScriptLongs) &&
         get(session, &g->map, 2, kScriptWords) && (!with_behind || get(session, &g->behind, 2, kScriptWords));
}

// Writes the full form. parse_line passes the session being compiled, while
// record_glass_distortion passes null.
void put_record(ScriptSession* session, const StoredGlass& g) {
  const ScriptRecordHeader h{kGlassDistortionOpcode, 0, kGlassRecordLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &g.scale, 4, kScriptFloats);
  put_or_record(session, &g.using_source, 2, kScriptWords);
  put_or_record(session, &g.normalize, 4, kScriptFloats);
  put_or_record(session, &g.nsamples, 2, kScriptWords);
  put_or_record(session, &g.inv, 2, kScriptWords);
  put_or_record(session, &g.direc, 4, kScriptLongs);
  put_or_record(session, &g.quality, 2, kScriptWords);
  put_or_record(session, &g.soften, 4, kScriptLongs);
  put_or_record(session, &g.map, 2, kScriptWords);
  put_or_record(session, &g.behind, 2, kScriptWords);
}

bool parse_line(ScriptSession* session, ScriptTextCursor* cursor) {
  StoredGlass g;
  double scale = 0, normalize = 0;
  if (!script_parse_double_arg(cursor, "scale", &scale, 0.0999, 10000.0) ||
      !script_parse_short_arg(cursor, "using", &g.using_source, 1, 6) ||
      !script_parse_double_arg(cursor, "normalize", &normalize, 1.0, 0.0) ||
      !script_parse_short_arg(cursor, "nsamples", &g.nsamples, 1, 20))
    return false;
  g.scale = static_cast<float>(scale);
  g.normalize = static_cast<float>(normalize);
  // Lines of older recordings end after the sample count.
  if (!script_at_end_of_line(cursor)) {
    if (!script_parse_short_arg(cursor, "inv", &g.inv, 0, 1) ||
        !script_parse_fixed_arg(cursor, "direc", &g.direc, 0.0, 6.283185307179586) ||
        !script_parse_short_arg(cursor, "quality", &g.quality, 1, 2) ||
        !script_parse_fixed_arg(cursor, "soften", &g.soften, 0.0, 50.0) ||
        !script_parse_short_arg(cursor, "map", &g.map, 1, 2))
      return false;
    if (!script_at_end_of_line(cursor) && !script_parse_short_arg(cursor, "behind", &g.behind, 0, 1)) return false;
  }
  // The record is put only after the whole line has been accepted, so a bad argument near the end
  // leaves nothing in the session.
  if (!script_expect_end_of_line(cursor)) return false;
  put_record(session, g);
  return true;
}

bool print_record(ScriptSession* session, int32_t length) {
  StoredGlass g;
  if (!read_first(session, &g)) return false;
  // Any other length is taken as the shortest form, and the remaining values print as their
  // defaults.
  if (length == kGlassOlderRecordLength || length == kGlassRecordLength) {
    if (!read_rest(session, &g, length == kGlassRecordLength)) return false;
  }
  char line[256];
  std::snprintf(line, sizeof line,
                "glass_distortion scale %10.5f using %d normalize %10.5f nsamples %d\t\t\t\t\t\t\t\t\t\t inv %d direc %7.4f "
                "quality %d soften %8.2f map %d behind %d\n",
                g.scale, g.using_source, g.normalize, g.nsamples, g.inv, g.direc / 65536.0, g.quality, g.soften / 65536.0,
                g.map, g.behind);
  script_print_line(line);
  return true;
}

bool play_record(ScriptSession* session, int32_t length) {
  GlassDistortionSettings& s = glass_distortion_settings();
  int16_t word = 0;
  if (!get(session, &s.scale, 4, kScriptFloats) || !get(session, &s.using_source, 2, kScriptWords) ||
      !get(session, &s.normalize, 4, kScriptFloats) || !get(session, &s.nsamples, 2, kScriptWords))
    return false;
  if (length == kGlassOlderRecordLength || length == kGlassRecordLength) {
    if (!get(session, &word, 2, kScriptWords)) return false;
    // The record holds a whole word for this flag; any value but zero becomes 1. The flag for
    // behind is treated the same way.
    s.inv = word ? 1 : 0;
    if (!get(session, &s.direc, 4, kScriptLongs) || !get(session, &s.quality, 2, kScriptWords) ||
        !get(session, &s.soften, 4, kScriptLongs) || !get(session, &s.map, 2, kScriptWords))
      return false;
    s.behind = 0;
    if (length == kGlassRecordLength) {
      if (!get(session, &word, 2, kScriptWords)) return false;
      s.behind = word ? 1 : 0;
    }
  } else {
    s.inv = 0;
    // The shortest record carries no direction, so the brush angle in force at playback is used.
    // Its result can therefore differ between runs with different brush settings.
    s.direc = brush_controls_state().brush_angle;
    s.quality = 1;
    s.soften = 0;
    // The sample count stands in for the missing map choice: 20 samples select map 2, and any
    // other count map 1.
    s.map = s.nsamples == 20 ? 2 : 1;
    s.behind = 0;
  }
  run_glass_distortion(1);
  return true;
}

// Each reporter is called before its field is read, while session_tell still points at the start
// of that field. The values themselves are not used.
bool describe_record(ScriptSession* session, int32_t length) {
  StoredGlass g;
  // The range given is that of the slider's logarithm, -1 to 4 in 16.16, although the record
  // stores the scale itself as a float.
  describe_script_fixed_param(kScaleLabel, session_tell(session), -65536, 4 * 65536, 65536 / 50, 3);
  if (!get(session, &g.scale, 4, kScriptFloats)) return false;
  describe_script_menu_param(kSourceDescribeMenu, session_tell(session), 0);
  // Normalize gets no description, but it must be read so that the next position is that of the
  // sample count.
  if (!get(session, &g.using_source, 2, kScriptWords) || !get(session, &g.normalize, 4, kScriptFloats)) return false;
  describe_script_short_param(kSamplesLabel, session_tell(session), 1, 20);
  if (!get(session, &g.nsamples, 2, kScriptWords)) return false;
  if (length != kGlassOlderRecordLength && length != kGlassRecordLength) return true;
  describe_script_flag_param(kInvertLabel, session_tell(session));
  if (!get(session, &g.inv, 2, kScriptWords)) return false;
  describe_script_fixed_param(kDirectionLabel, session_tell(session), 0, kTurn, kDegree, 5);
  if (!get(session, &g.direc, 4, kScriptLongs)) return false;
  describe_script_menu_param(kGlassQualityMenu, session_tell(session), 0);
  if (!get(session, &g.quality, 2, kScriptWords)) return false;
  describe_script_fixed_param(kSoftenLabel, session_tell(session), 0, 50 * 65536, 65536 / 3, 2);
  if (!get(session, &g.soften, 4, kScriptLongs)) return false;
  describe_script_menu_param(kGlassMapMenu, session_tell(session), 0);
  if (!get(session, &g.map, 2, kScriptWords)) return false;
  if (length != kGlassRecordLength) return true;
  describe_script_flag_param(kBehindLabel, session_tell(session));
  return get(session, &g.behind, 2, kScriptWords);
}

}  // namespace

GlassDistortionSettings& glass_distortion_settings() {
  static GlassDistortionSettings settings;
  return settings;
}

// Called from the sliders and the preview item. The reach tells the preview how far outside the
// shown area the softened map needs pixels.
void render_glass_distortion_preview() {
  GlassDistortionSettings& s = glass_distortion_settings();
  // The plain pass reads the map only at the shown pixels and their row above and column after,
  // as the result does there; the softened map reaches further.
  const int32_t reach = s.soften > 0 ? glass_softened_reach(s.soften) : 0;
  render_effect_preview(reach, [](picture* shown, const ShortRect& area, const ShortRect& visible) {
    GlassDistortionSettings& now = glass_distortion_settings();
    // The shown picture serves as both target and owner. The pass result goes into the settings,
    // so the recorder will find a normalize value there.
    now.normalize = run_pass(shown, shown, area, pass_input(now, 1, nullptr), &visible);
  });
}

void record_glass_distortion() {
  const GlassDistortionSettings& s = glass_distortion_settings();
  StoredGlass g;
  g.scale = s.scale;
  g.using_source = s.using_source;
  g.normalize = s.normalize;
  g.nsamples = s.nsamples;
  g.inv = s.inv;
  g.direc = s.direc;
  g.quality = s.quality;
  g.soften = s.soften;
  g.map = s.map;
  g.behind = s.behind;
  // The null session sends the record out through put_or_record without a particular session.
  // merge_by_mask is left out because each run works it out again from its target.
  put_record(nullptr, g);
}

void run_glass_distortion(int16_t flag) {
  const bool playback = flag != 0;
  FocusTarget t;
  if (!choose_focus_target(playback, &t)) return;
  GlassDistortionSettings& s = glass_distortion_settings();
  // True only for a layer with transparency, when neither its mask nor its alpha is being edited
  // and transparency is not preserved. The distortion then moves the transparency along with the
  // colours.
  const bool alpha_moves = t.target->layer_flag && !t.mask_editing && !t.alpha_editing && !preserve_transparency_on() &&
                           t.target->transparency_flag();
  // Set before the dialog opens, because the previews already copy it into their pass input.
  s.merge_by_mask = t.plain ? 0 : 1;
  if (playback) {
    // A script may name a channel that this document does not have; playback has no dialog to make
    // the substitution, so it is made here.
    if (channel_missing(s.using_source)) s.using_source = kGlassPaperGrain;
  } else if (!glass_dialog(t.target, t.area)) {
    return;
  }
  // Cleared after the dialog, so that a stop request left from a preview does not undo the final
  // run.
  clear_user_abort();
  // Moved transparency can reach beyond the layer's pixels.
  if (alpha_moves || t.alpha_editing) spread_focus_area(t, kAreaMargin, !t.has_selection);
  checkpoint_focus_target(t, kGlassDistortionOpcode);
  // Without an undo record a cancelled pass could not be taken back, so the run stops before
  // touching a pixel.
  if (!newest_undo_record(t.owner)) {
    error_alert(kNoUndoMessage);
    return;
  }
  run_pass(t.target, t.owner, t.area, pass_input(s, 0, &s.normalize));
  if (user_abort_requested) {
    // A stopped pass may have changed part of the area. The flag is reset first, and the
    // checkpoint then restores the picture; the function leaves before the recorder is handed on,
    // so this path records nothing.
    user_abort_requested = 0;
    undo_last_operation(true);
    return;
  }
  // The recorder is passed as a function and not called here, so finish_focus_run decides about
  // the call.
  finish_focus_run(t, alpha_moves || t.alpha_editing, record_glass_distortion);
}

bool glass_distortion_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // A missing header is read as the full length here. Parsing ignores the length, since the text
  // itself shows which form it has.
  const int32_t length = header ? header->length : kGlassRecordLength;
  switch (mode) {
    case kScriptParse:
      return parse_line(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print_record(session, length);
    case kScriptPlay:
      return play_record(session, length);
    case kScriptDescribe:
      return describe_record(session, length);
    default:
      return true;
  }
}
