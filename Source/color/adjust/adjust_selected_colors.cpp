/*
 * Shifts hue, saturation and lightness of the pixels near a picked colour, each weighed by how it
 * falls within three ranges around that colour. Nine values are held twice, as doubles in the
 * settings and as 16.16 working copies under the sliders, and helpers indexed in slider order move
 * them between the two. The range copies and the picked colour make the weight tables, the
 * saturation and lightness shifts make the curves, and a pass needs both ready. A click in the
 * document replaces the picked colour while the dialog is open. Records use a different order,
 * translated by kRecordToSlider.
 */
#include "color/adjust/adjust_selected_colors.h"

#include <cstdio>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/document_picking.h"
#include "color/adjust/shift_source_popup.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/composited_sampling.h"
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
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kResetItem = 3,
  kPreviewItem = 4,
  kSourceTitleItem = 5,
  kSourceItem = 6,
  kFirstSliderItem = 7,  // the range sliders 7-12, then the hue, saturation and lightness shifts
  kHueShiftItem = 13,
  kSaturationShiftItem = 14,
  kLightnessShiftItem = 15,
};
constexpr int kSliders = 9;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kLabelWidthItem = 59;
constexpr int32_t kPickCursor = 204;

// The sliders by item (7 ... 15): hue extent, hue feather, saturation extent and feather,
// lightness extent and feather, then the three shifts.
struct SliderSpec {
  // An index into the slider title list, not a text.
  int16_t title;
  int32_t low, high;
  int32_t step_denominator;
};
constexpr SliderSpec kSliderSpecs[kSliders] = {
    {81, 0, 0x20000, 256}, {94, 0, 0x10000, 256}, {82, 0, 0x20000, 256},       {95, 0, 0x10000, 256},
    {83, 0, 0x20000, 256}, {96, 0, 0x10000, 256}, {78, -0x8000, 0x8000, 256}, {79, -kShiftLimit, kShiftLimit, 50},
    {80, -kShiftLimit, kShiftLimit, 50},
};

struct SelectedColorsRun : ShiftDialogRun {
  // The 16.16 working copies in slider order; the last two mirror saturation_shift and
  // lightness_shift, which the engine reads.
  int32_t copies[kSliders] = {};
  LegacySlider* sliders[kSliders] = {};
};

// One static run, shared with callbacks that get no pointer to it. The weight builder reads its
// copies too, so they must be loaded before update_selected_colors_weights is called.
SelectedColorsRun& run_state() {
  static SelectedColorsRun state;
  return state;
}

int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536 + 0.5); }

// Gives the place where a slider's value lives. Indices 7 and 8 lead to the shared shifts
// themselves, so a slider linked there changes what the curve builders use directly.
int32_t* copy_of(int index) {
  if (index == 7) return &saturation_shift;
  if (index == 8) return &lightness_shift;
  return &run_state().copies[index];
}

// The settings' doubles in slider order.
double* setting_of(SelectedColorsSettings& s, int index) {
  double* fields[kSliders] = {&s.hue_extent, &s.hue_feather, &s.saturation_extent, &s.saturation_feather, &s.lightness_extent,
                              &s.lightness_feather, &s.hue, &s.saturation, &s.lightness};
  return fields[index];
}

// Loads all nine values, the two shared shifts included, so it has to come before any curve or
// weight table is built.
void copies_from_settings() {
  SelectedColorsSettings& s = selected_colors_settings();
  for (int i = 0; i < kSliders; ++i) *copy_of(i) = to_fixed(*setting_of(s, i));
}

void settings_from_copies() {
  SelectedColorsSettings& s = selected_colors_settings();
  for (int i = 0; i < kSliders; ++i) *setting_of(s, i) = *copy_of(i) / 65536.0;
}

// Unlike the weights and curves, the hue shift is carried in the pass itself, taken from working
// copy 6. The weighted flag makes the pass use the range tables.
ShiftPass pass_for(picture* target, const ShortRect& rect, bool preview) {
  ShiftPass p;
  p.target = target;
  p.rect = rect;
  p.source = selected_colors_settings().source;
  p.masked = run_state().masked;
  p.preview = preview;
  p.hue = *copy_of(6) / 65536.0;
  p.weighted = true;
  return p;
}

void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    run_shift_pass(pass_for(shown, rect, true));
  });
}

// Works straight after a slider move, because the slider writes saturation_shift itself; the
// settings need not be updated first.
int saturation_action() {
  build_saturation_curve();
  return 0;
}

int lightness_action() {
  build_lightness_curve();
  return 0;
}

void tear_down_dialog() {
  SelectedColorsRun& r = run_state();
  end_effect_preview();
  for (LegacySlider*& s : r.sliders) {
    slider_dispose(s);
    s = nullptr;
  }
  close_shift_dialog(r, kSelectedColorsSourceMenu);
}

// Sets the nine values, with or without sliders, and leaves the picked colour and the source
// alone.
void reset_settings() {
  SelectedColorsRun& r = run_state();
  // In slider order: hue extent 0.2 (13107 / 65536) with feather 0.1, saturation and lightness
  // extents 1.0 with feathers 0.5, and no shift at all.
  const int32_t defaults[kSliders] = {13107, 6554, 0x10000, 0x8000, 0x10000, 0x8000, 0, 0, 0};
  for (int i = 0; i < kSliders; ++i) {
    if (r.sliders[i])
      slider_set_value(r.sliders[i], defaults[i], 0);
    else
      *copy_of(i) = defaults[i];
  }
  // Only after every copy holds its default; the curves and weights are then brought into line
  // with the same values.
  settings_from_copies();
  reset_shift_curves();
  update_selected_colors_weights();
}

bool run_dialog(BrslEditArea* area, ColorCorrectEventDelegate& picker) {
  SelectedColorsRun& r = run_state();
  SelectedColorsSettings& s = selected_colors_settings();
  // The dialog starts from the current colour and not from the last pick, so the weights are
  // rebuilt at once.
  s.picked = current_colours().current & 0x00FFFFFF;
  update_selected_colors_weights();
  set_cursor_by_id(kDefaultCursorId, 0);
  r.menu = load_shift_source_menu(kSelectedColorsSourceMenu);
  TbxDialogPtr d = new_dialog_centered(kAdjustSelectedColorsDialog, nullptr, kTbxInFront);
  // Stored before the test, so that tear_down_dialog finds the state as it is, also without a
  // dialog.
  r.dialog = d;
  if (!d) {
    tear_down_dialog();
    return false;
  }
  tbx_set_current_port(&d->port);
  clear_dialog_popups(d);
  install_user_item_proc(d, kPreviewItem, adjust_selected_colors_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  bool made = begin_effect_preview(d, r.target, &r.rect, &preview_at, 0, 0, 0);
  // Created in the order shifts first, then the ranges, each in its own item.
  const int order[kSliders] = {6, 7, 8, 0, 1, 2, 3, 4, 5};
  for (int k = 0; made && k < kSliders; ++k) {
    const int i = order[k];
    const SliderSpec& spec = kSliderSpecs[i];
    // Items follow the slider index: index 0 is item 7, the hue extent, and index 6 is item 13,
    // the hue shift.
    const auto item = static_cast<int16_t>(kFirstSliderItem + i);
    const ShortRect at = slider_well_rect(d, item, kSliderTitleList, {kLabelWidthItem});
    const std::string title = indexed_string(kSliderTitleList, spec.title);
    // Only the saturation and lightness shifts have a curve to rebuild. The other sliders have no
    // action, and their effect is picked up in the dialog loop after tracking.
    SliderActionProc action = i == 7 ? saturation_action : i == 8 ? lightness_action : nullptr;
    r.sliders[i] = slider_create(&at, spec.low, spec.high, copy_of(i), &d->port, action, title.c_str(), slider_text_percent,
                                 tbx_fixed_ratio(1, spec.step_denominator), 1);
    made = r.sliders[i] != nullptr;
    if (made) install_user_item_proc(d, item, adjust_selected_colors_item_proc);
  }
  if (!made) {
    tear_down_dialog();
    return false;
  }
  show_shift_dialog(r, kSourceItem, kSourceTitleItem, kSelectedColorsSourceMenu, &s.source);
  // Taken for Cancel, as the loop writes every slider change into the settings.
  const SelectedColorsSettings kept = s;
  disable_main_menus(true);
  picker.Attach(area, d);

  TbxEventRecord event{};
  const DialogLoopHooks hooks = document_picking_hooks(area, picker);
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    switch (item) {
      case kOkItem:
        // Needed before apply runs, because the record is written from the settings and not from
        // the copies.
        settings_from_copies();
        tear_down_dialog();
        return true;
      case kCancelItem: {
        // The pick stays: the palette's colour has changed with it.
        const uint32_t picked = s.picked;
        s = kept;
        s.picked = picked;
        tear_down_dialog();
        return false;
      }
      case kResetItem:
        reset_settings();
        invalidate_effect_preview();
        break;
      case kSourceItem:
        popup_track_click(&r.popup);
        invalidate_effect_preview();
        break;
      default:
        // One branch serves all nine sliders. Items 7 to 12 change the weights, 14 and 15 a curve,
        // and 13, the hue shift, needs no table because pass_for reads it directly.
        if (item >= kFirstSliderItem && item <= kLightnessShiftItem) {
          const int i = item - kFirstSliderItem;
          track_slider_under_pointer(d, r.sliders[i]);
          settings_from_copies();
          if (item == kSaturationShiftItem) build_saturation_curve();
          if (item == kLightnessShiftItem) build_lightness_curve();
          if (item < kHueShiftItem) update_selected_colors_weights();
          invalidate_effect_preview();
        }
        break;
    }
  }
}

// Final pass, with an undo step opened before it and closed after it. An aborted pass returns
// before the record, the redraw and the change mark.
void apply() {
  SelectedColorsRun& r = run_state();
  canvas* c = r.owner;
  // Cleared so that an abort left from an earlier operation is not taken for one of this pass.
  user_abort_requested = 0;
  // When the target is not the canvas itself it is a layer, and the layer checkpoint is used.
  if (r.target != c)
    checkpoint_current_layer(c, &r.rect, kAdjustSelectedColorsOpcode);
  else
    checkpoint_canvas_pixels(c, r.rect, kAdjustSelectedColorsOpcode);
  run_shift_pass(pass_for(r.target, r.rect, false));
  if (user_abort_requested) {
    user_abort_requested = 0;
    return;
  }
  end_undo_checkpoint();
  record_adjust_selected_colors();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

bool read_long(ScriptSession* session, int32_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptLongs) == kSessionDelivered; }
bool read_short(ScriptSession* session, int16_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptWords) == kSessionDelivered; }

// The nine values, the colour and the source of a record.
struct SelectedColorsRecord {
  // Kept in record order so that the values can be read and written in one plain run;
  // kRecordToSlider is applied only where they meet the settings.
  int32_t values[kSliders] = {};  // in record order: h, s, v, hf, he, sf, se, vf, ve
  int32_t colour = 0;
  int16_t source = 0;
};

// Stops at the first value that cannot be read and may leave the record half filled, so callers
// must drop it on false.
bool read_record(ScriptSession* session, SelectedColorsRecord* out) {
  for (int32_t& v : out->values)
    if (!read_long(session, &v)) return false;
  return read_long(session, &out->colour) && read_short(session, &out->source);
}

// Record order (h, s, v, hf, he, sf, se, vf, ve) against slider order (ranges, then shifts).
constexpr int kRecordToSlider[kSliders] = {6, 7, 8, 0, 1, 2, 3, 4, 5};

}  // namespace

SelectedColorsSettings& selected_colors_settings() {
  static SelectedColorsSettings settings;
  return settings;
}

// Turns the range copies into 12-bit widths around the picked colour. It reads the working copies,
// not the settings, so a slider move takes effect without being stored first.
void update_selected_colors_weights() {
  // A fraction of 1.0 gives 4095 and the largest, 2.0, gives 8190, which still fits 16 bits. The
  // default hue extent, 13107, gives 818.
  const auto extent = [](int32_t fraction) { return static_cast<int16_t>((int64_t{fraction} * 4095) >> 16); };
  // A feather is a part of its own extent, so the two are multiplied before scaling: 0.1 of the
  // default hue extent of 0.2 is about 0.02 of the range, which gives 81. An extent of 0 therefore
  // has no feather.
  const auto feather = [](int32_t part, int32_t fraction) {
    return static_cast<int16_t>((int64_t{tbx_fixed_mul(part, fraction)} * 4095) >> 16);
  };
  const int32_t* c = run_state().copies;
  build_range_weight_tables(selected_colors_settings().picked, extent(c[0]), feather(c[1], c[0]), extent(c[2]), feather(c[3], c[2]),
                            extent(c[4]), feather(c[5], c[4]));
}

// Takes the colour under the click as the new centre of the ranges. It returns 0 when there is no
// canvas to sample and 1 when a colour was picked.
int32_t ColorCorrectEventDelegate::MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) {
  set_cursor_by_id(kPickCursor, 0);
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return 0;
  // The top byte is dropped, leaving red, green and blue as 0x00RRGGBB.
  const uint32_t colour = sample_composited_pixel(c, static_cast<int16_t>(point.doc_h), static_cast<int16_t>(point.doc_v)) & 0x00FFFFFF;
  EditedColour& e = edited_colour();
  // When a colour is being edited, it follows the pick. Both of its forms are written before the
  // change is announced, so that they agree.
  if (e.IsSet()) {
    *e.rgb = colour;
    *e.hls = rgb_to_hls(colour);
    apply_color_change(0);
  }
  // The weights depend on the picked colour, so it is stored first, and the preview is invalidated
  // only once the tables match it.
  selected_colors_settings().picked = colour;
  update_selected_colors_weights();
  invalidate_effect_preview();
  RestoreOwnerPort();
  return 1;
}

// Sets up a run, shows the dialog unless playing back, and applies. Picking needs a document
// window, so without an edit area only playback goes on, using the current canvas.
void run_adjust_selected_colors(int16_t playback) {
  ColorCorrectEventDelegate picker;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : current_canvas;
  if (!c || (!area && !playback)) return;
  SelectedColorsSettings& s = selected_colors_settings();
  ShiftTarget t;
  if (!start_shift_command(c, playback != 0, &s.source, &t)) return;
  SelectedColorsRun& r = run_state();
  // Clears the pointers and copies of the previous run before the new target is filled in.
  r = SelectedColorsRun{};
  r.owner = t.owner;
  r.target = t.target;
  r.rect = t.rect;
  r.masked = t.masked;
  // Comes before the tables, which are built from these copies and from the two shared shifts.
  copies_from_settings();
  if (alloc_shift_curves() && alloc_range_weight_tables()) {
    build_saturation_curve();
    build_lightness_curve();
    update_selected_colors_weights();
    if (playback || run_dialog(area, picker)) apply();
  }
  // Reached on every path after the allocations: applied, cancelled or short of memory.
  free_range_weight_tables();
  free_shift_curves();
}

// Writes the header, nine longs in record order, the colour as a long and the source as a word,
// the layout read_record expects. The values come from the settings, which must be up to date by
// then.
void record_adjust_selected_colors() {
  SelectedColorsSettings& s = selected_colors_settings();
  const ScriptRecordHeader h{kAdjustSelectedColorsOpcode, 0, kAdjustSelectedColorsRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  for (int k = 0; k < kSliders; ++k) {
    const int32_t v = to_fixed(*setting_of(s, kRecordToSlider[k]));
    record_to_all_sessions(&v, sizeof v, kScriptLongs);
  }
  const int32_t colour = static_cast<int32_t>(s.picked & 0x00FFFFFF);
  record_to_all_sessions(&colour, sizeof colour, kScriptLongs);
  record_to_all_sessions(&s.source, sizeof s.source, kScriptWords);
}

// Compiles, prints, plays or describes one record, according to the mode. Other modes succeed
// without touching the session.
bool adjust_selected_colors_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  SelectedColorsRecord rec;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Keys, limits and values share one index in record order. Position 3, "hf", goes to slider
      // 0, the hue extent, with limits 0 to 2; position 4, "he", goes to its feather, with limits
      // 0 to 1.
      static const char* const kKeys[kSliders] = {"h", "s", "v", "hf", "he", "sf", "se", "vf", "ve"};
      static const double kLow[kSliders] = {-0.5, -1.4, -1.4, 0, 0, 0, 0, 0, 0};
      static const double kHigh[kSliders] = {0.5, 1.4, 1.4, 2, 1, 2, 1, 2, 1};
      if (!script_parse_short_arg(cursor, "using", &rec.source, 0, 255)) return false;
      for (int k = 0; k < kSliders; ++k) {
        double v = 0;
        if (!script_parse_double_arg(cursor, kKeys[k], &v, kLow[k], kHigh[k])) return false;
        rec.values[k] = to_fixed(v);
      }
      int16_t red = 0, green = 0, blue = 0;
      if (!script_parse_short_arg(cursor, "red", &red, 0, 255) || !script_parse_short_arg(cursor, "green", &green, 0, 255) ||
          !script_parse_short_arg(cursor, "blue", &blue, 0, 255) || !script_expect_end_of_line(cursor))
        return false;
      // The parser has held each part to 0 ... 255, so they cannot overlap: red 255, green 128 and
      // blue 0 give 0xFF8000.
      rec.colour = red << 16 | green << 8 | blue;
      const ScriptRecordHeader h{kAdjustSelectedColorsOpcode, 0, kAdjustSelectedColorsRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      for (const int32_t& v : rec.values) session_put_bytes(session, &v, sizeof v, kScriptLongs);
      session_put_bytes(session, &rec.colour, sizeof rec.colour, kScriptLongs);
      session_put_bytes(session, &rec.source, sizeof rec.source, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (!read_record(session, &rec)) return false;
      double v[kSliders];
      for (int k = 0; k < kSliders; ++k) v[k] = rec.values[k] / 65536.0;
      char line[320];
      std::snprintf(line, sizeof line,
                    "adjust_selected_colors using %d h %5.3f s %5.3f v %5.3f hf %5.3f he %5.3f sf %5.3f se %5.3f vf %5.3f ve %5.3f "
                    "red %d green %d blue %d\n",
                    rec.source, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], rec.colour >> 16 & 0xFF, rec.colour >> 8 & 0xFF,
                    rec.colour & 0xFF);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // The whole record is read before any setting changes, so a short one leaves the settings as
      // they were.
      if (!read_record(session, &rec)) return false;
      SelectedColorsSettings& s = selected_colors_settings();
      for (int k = 0; k < kSliders; ++k) *setting_of(s, kRecordToSlider[k]) = rec.values[k] / 65536.0;
      // Playback shows no dialog, so the recorded colour stays the centre of the ranges and is not
      // replaced by the current one.
      s.picked = static_cast<uint32_t>(rec.colour) & 0x00FFFFFF;
      s.source = rec.source;
      run_adjust_selected_colors(1);
      return true;
    }
    case kScriptDescribe: {
      static const int16_t kLabels[kSliders] = {222, 223, 224, 214, 215, 216, 217, 218, 219};
      for (int k = 0; k < kSliders; ++k) {
        const int32_t low = k == 0 ? -0x8000 : k < 3 ? -kShiftLimit : 0;
        const int32_t high = k == 0 ? 0x8000 : k < 3 ? kShiftLimit : 0x10000;
        // The position is asked for before the value is read, so it marks where that value lies in
        // the record. The steps match the sliders': 1/50 for the saturation and lightness shifts,
        // 1/256 for the rest.
        describe_script_fixed_param(kLabels[k], session_tell(session), low, high, tbx_fixed_ratio(1, k == 1 || k == 2 ? 50 : 256), 0);
        if (!read_long(session, &rec.values[k])) return false;
      }
      describe_script_color_param(220, session_tell(session));
      if (!read_long(session, &rec.colour)) return false;
      describe_script_menu_param(121, session_tell(session), 0);
      return read_short(session, &rec.source);
    }
    default:
      return true;
  }
}

// Draws the preview or brings a slider into line with its value; it does nothing while the run
// state has no dialog.
void adjust_selected_colors_item_proc(TbxDialogPtr, int16_t item) {
  SelectedColorsRun& r = run_state();
  if (!r.dialog) return;
  if (item == kPreviewItem) {
    render_preview();
    return;
  }
  if (item >= kFirstSliderItem && item <= kLightnessShiftItem) slider_sync_to_value(r.sliders[item - kFirstSliderItem]);
}
