/*
 * Separates a spot colour into a new layer, from a dialog or from a recorded script command.
 * choose_source settles the target first; then either a single separation is replayed or
 * run_dialog loops over sliders, colours, palette changes and picks on the document. The settings
 * are edited in place through spot_color_params, and the dialog helpers share one run_state
 * record. The first separation of an opening begins an undo checkpoint that close_dialog must end
 * or undo. The table of slider rows ties together the controls, the values restored on Cancel and
 * the float order of the script record.
 */
#include "color/serigraphy/serigraphy_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/serigraphy/spot_color.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "paint/composited_sampling.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// Slider items run from 4 to 9, one for each row of kSliderRows, and kColourItem follows directly
// at 10.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPreviewItem = 3,
  kFirstSliderItem = 4,
  kColourItem = 10,
  kInkItem = 11,
  kSeparateItem = 12,
};
constexpr int kSliders = 6;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kMessageList = 1;
constexpr int16_t kChooseColourPrompt = 385;
constexpr int32_t kPickCursor = 204;
constexpr int kMaxSeparated = 256;

// One row per slider, in item order.
struct SliderRow {
  // A pointer to member, so that the dialog, Cancel and the record reader can all walk the
  // settings through this one table.
  float SpotColorParams::*field;
  float upper;
  float step;
  SliderTextProc text;
  int16_t title;
};
// The row index also selects the slider item, the slots in values and entry, the script keyword
// and the place in the record. Rows therefore cannot be reordered for looks, even though titles
// 166 and 165 are out of sequence. The upper value limits both the slider and the script argument.
const SliderRow kSliderRows[kSliders] = {
    {&SpotColorParams::edge, 100.0f, 0.1f, slider_text_fixed2, 160},
    {&SpotColorParams::threshold, 3.0f, 0.001f, slider_text_percent, 162},
    {&SpotColorParams::dist_weighting, 1.0f, 0.001f, slider_text_percent, 166},
    {&SpotColorParams::hue_weighting, 1.0f, 0.001f, slider_text_percent, 165},
    {&SpotColorParams::sat_weighting, 1.0f, 0.001f, slider_text_percent, 167},
    {&SpotColorParams::lum_weighting, 1.0f, 0.001f, slider_text_percent, 168},
};

int32_t to_fixed(float v) { return static_cast<int32_t>(static_cast<double>(v) * 65536 + 0.5); }

// Everything one run needs to keep between calls. The sliders receive the addresses of the
// elements of values, so the record must not move while they exist.
struct SpotColorRun {
  canvas* owner = nullptr;
  BrslEditArea* area = nullptr;
  picture* source = nullptr;
  ShortRect rect{};  // the source's coordinates
  TbxDialogPtr dialog = nullptr;
  LegacySlider* sliders[kSliders] = {};
  int32_t values[kSliders] = {};
  // Slider settings as they were on opening, for Cancel. The two colours are not among them, so
  // picked colours survive a Cancel.
  float entry[kSliders] = {};
  // Set through colour_changed or by a pick on the document, cleared by the Separate item, and
  // tested by OK to decide whether to ask.
  uint8_t changed = 0;
  // Tells whether this opening has begun its undo checkpoint.
  uint8_t applied = 0;
  std::vector<uint32_t> separated;  // the ink colours of this opening
};

// One static record, since the item procedure receives only a dialog and an item number and has to
// find the run by itself.
SpotColorRun& run_state() {
  static SpotColorRun state;
  return state;
}

// The target and rectangle of a run; false when there is nothing to separate.
bool choose_source(SpotColorRun& r, bool playback) {
  // The area is kept in the run because the picker and the pointer test need its window later.
  r.area = current_edit_area();
  r.owner = r.area ? r.area->GetCanvas() : nullptr;
  if (!r.owner) return false;
  bool plain = false, on_layer = false;
  // A replay converts without asking, so a script does not stop at a question. A refusal ends the
  // run before anything is separated.
  if (!prepare_operation_area(r.owner, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer))
    return false;
  if (on_layer) {
    // Gives null for a layer that is not a picture, which counts as nothing to separate.
    auto* p = dynamic_cast<picture*>(r.owner->current_layer);
    if (!p) return false;
    r.source = p;
    r.rect = p->op_rect_local;
  } else {
    r.source = r.owner;
    r.rect = r.owner->operation_rect;
  }
  // Reached only when a target was found, so a failed choice leaves the merge flag as it was. A
  // plain target turns merging by mask off.
  spot_color_merge_by_mask() = plain ? 0 : 1;
  return true;
}

// May run several times in one opening. Only the first call begins the checkpoint, so the later
// layers fall into the same undo step.
void separate_once(SpotColorRun& r) {
  if (!r.applied) {
    begin_layer_list_undo(kSpotColorOpcode, r.owner);
    r.applied = 1;
  }
  separate_spot_color(r.source, r.rect);
}

// The common way out once the sliders have been attempted. keep is true for OK, and false for
// Cancel or when a slider could not be made.
void close_dialog(bool keep) {
  SpotColorRun& r = run_state();
  if (!keep)
    for (int i = 0; i < kSliders; ++i) spot_color_params().*kSliderRows[i].field = r.entry[i];
  // The preview and the sliders were created on the dialog and its port, so they are released
  // before the dialog is freed.
  end_effect_preview();
  dispose_spot_color_sliders();
  tbx_free_dialog(r.dialog);
  // Makes spot_color_item_proc and the picker skip drawing from here on.
  r.dialog = nullptr;
  disable_main_menus(false);
  // Without a separation there is no checkpoint, and an undo here would take back the user's
  // previous operation instead.
  if (r.applied) {
    if (keep) {
      end_undo_checkpoint();
    } else {
      // One opening is one undo step: every layer it added goes.
      undo_last_operation(true);
      // Repaints the full canvas, because r.rect may be in a layer's coordinates. The owner is not
      // null, as choose_source fails without one.
      update_canvas_area(r.owner, ShortRect{0, 0, r.owner->height, r.owner->width});
    }
  }
  update_menu_state();
}

// Used for slider moves as well as colours: the preview no longer matches the settings, and OK has
// to ask again.
void colour_changed(SpotColorRun& r) {
  invalidate_effect_preview();
  r.changed = 1;
}

// Lets the user replace color1 or color2, depending on the item. The setting is written only after
// a confirmed choice, so cancelling changes neither the swatch nor the changed flag.
void choose_colour(SpotColorRun& r, int16_t item) {
  SpotColorParams& p = spot_color_params();
  uint32_t& colour = item == kColourItem ? p.color1 : p.color2;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, kChooseColourPrompt);
  int16_t script = 0;
  const bool switched = force_roman_key_script(&script);
  uint32_t chosen = colour;
  const bool picked = ask_user_for_color(colour, &chosen, prompt);
  if (switched) restore_key_script(script);
  // Done before the cancel test, so drawing goes back to the dialog's port whichever way the
  // picker ended.
  tbx_set_current_port(&r.dialog->port);
  if (!picked) return;
  // Clears the top byte to keep the 0x00RRGGBB form.
  colour = chosen & 0x00FFFFFF;
  draw_colour_swatch(r.dialog, item, colour);
  colour_changed(r);
}

void separate_item(SpotColorRun& r) {
  const SpotColorParams& p = spot_color_params();
  const bool again = color_in_list(p.color1, r.separated.data(), static_cast<int32_t>(r.separated.size()));
  // The alert is shown only for a colour found in the list; answer 1 to it leaves out the
  // separation.
  if (!(again && show_alert_style2(kSeparatedAlreadyAlert) == 1)) {
    separate_once(r);
    // Past kMaxSeparated entries the separation still happens but is no longer recorded.
    if (r.separated.size() < kMaxSeparated) r.separated.push_back(p.color2 & 0x00FFFFFF);
    tbx_set_current_port(&r.dialog->port);
  }
  r.changed = 0;
}

// Creates the sliders in item order and stops at the first failure. The slots after it stay null,
// and the caller is expected to clean up with close_dialog.
bool create_sliders(SpotColorRun& r) {
  for (int i = 0; i < kSliders; ++i) {
    const SliderRow& row = kSliderRows[i];
    const auto item = static_cast<int16_t>(kFirstSliderItem + i);
    const ShortRect at = slider_well_rect(r.dialog, item, kSliderTitleList, {160, 162, 165, 166, 167, 168});
    const std::string name = indexed_string(kSliderTitleList, row.title);
    // Must precede slider_create, which takes the address of this value.
    r.values[i] = to_fixed(spot_color_params().*row.field);
    // No action procedure is passed, so moving a slider changes only r.values; run_dialog copies
    // the result into the settings after tracking.
    r.sliders[i] = slider_create(&at, 0, to_fixed(row.upper), &r.values[i], &r.dialog->port, nullptr, name.c_str(), row.text,
                                 to_fixed(row.step), 1);
    if (!r.sliders[i]) return false;
    // Installed after the slider exists, so the item procedure does not meet an empty slot.
    install_user_item_proc(r.dialog, item, spot_color_item_proc);
  }
  return true;
}

// True only when the frontmost window at the point is the run's own document window and the point
// lies in its content. A palette covering the document therefore does not count.
bool pointer_over_document(const SpotColorRun& r, ShortPoint where) {
  TbxWindowRecord* hit = nullptr;
  return r.area && tbx_window_at_point(where, &hit) == kTbxInContent && hit == r.area->GetToolboxWindow();
}

void run_dialog() {
  SpotColorRun& r = run_state();
  SpotColorParams& p = spot_color_params();
  // Both colours start from the current main colour on each opening; the slider settings keep
  // their last values.
  p.color1 = p.color2 = current_colours().current & 0x00FFFFFF;
  set_cursor_by_id(kDefaultCursorId, 0);
  // Taken before any control can change the settings, so Cancel returns to the state at opening.
  for (int i = 0; i < kSliders; ++i) r.entry[i] = p.*kSliderRows[i].field;
  TbxDialogPtr d = new_dialog_centered(kSerigraphyDialog, nullptr, kTbxInFront);
  if (!d) return;
  r.dialog = d;
  tbx_set_current_port(&d->port);
  install_user_item_proc(d, kPreviewItem, spot_color_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  // If the preview fails, only the dialog exists, so it is freed here without close_dialog.
  if (!begin_effect_preview(d, r.source, &r.rect, &preview_at, 0, 1, 0)) {
    tbx_free_dialog(d);
    r.dialog = nullptr;
    return;
  }
  if (!create_sliders(r)) {
    error_alert(kOutOfMemoryAlert);
    // The menus are disabled first so that the enabling call inside close_dialog has its
    // counterpart.
    disable_main_menus(true);
    close_dialog(false);
    return;
  }
  install_user_item_proc(d, kColourItem, spot_color_item_proc);
  install_user_item_proc(d, kInkItem, spot_color_item_proc);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  // Lives on this stack frame, as do the hooks that refer to it, so it stays valid for as long as
  // the loop runs.
  ColorAffinityEventDelegate picker(&r.changed);
  picker.Attach(r.area, d);
  DialogLoopHooks hooks;
  hooks.mouse_down = [](const TbxEventRecord& e) { preview_track_click(&e); };
  hooks.elsewhere = [&picker, &r](const TbxEventRecord& e) {
    // Leaves every event alone except a mouse press over the document, which becomes a colour pick
    // and is reported as handled.
    if (e.what != kTbxMouseDown || !pointer_over_document(r, e.where)) return false;
    Vantyr::Brisal::Tools::DocMousePoint point;
    point.InitFromEvent(e);
    picker.HandleMouseDown(point);
    return true;
  };
  hooks.idle = [&r] {
    int32_t h = 0, v = 0;
    cursor_screen_position(&h, &v);
    // Shows the pick cursor while the pointer is over the document. ShortPoint takes the vertical
    // coordinate first, hence v before h.
    if (pointer_over_document(r, ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)})) set_cursor_by_id(kPickCursor, 0);
  };
  TbxEventRecord event{};
  for (;;) {
    const uint32_t main_before = current_colours().current;
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    // Looked at only when the wait returned no item. The earlier colour is read anew on each pass,
    // so a change is taken over once.
    if (item == 0 && current_colours().current != main_before) {
      // The colours changed elsewhere (a palette): the new active colour is the ink.
      p.color2 = current_colours().current & 0x00FFFFFF;
      tbx_set_current_port(&d->port);
      draw_colour_swatch(d, kInkItem, p.color2);
      colour_changed(r);
    }
    if (item == kOkItem) {
      if (!r.changed) {
        close_dialog(true);
        return;
      }
      // Answer 2 goes back to the dialog, 1 separates with the present settings and then closes,
      // and any other answer closes with just the layers made so far.
      const int16_t answer = show_alert(kNotSeparatedAlert);
      if (answer == 2) continue;
      if (answer == 1) separate_once(r);
      close_dialog(true);
      return;
    }
    if (item == kCancelItem) {
      close_dialog(false);
      return;
    }
    if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders) {
      const int i = item - kFirstSliderItem;
      track_slider_under_pointer(d, r.sliders[i]);
      // Brings the setting in step with the tracked value: 16384 becomes 0.25.
      p.*kSliderRows[i].field = static_cast<float>(r.values[i] / 65536.0);
      colour_changed(r);
    } else if (item == kColourItem || item == kInkItem) {
      choose_colour(r, item);
    } else if (item == kSeparateItem) {
      separate_item(r);
    }
  }
}

// False when the value was not delivered, which makes the callers give up on the whole record.
bool read_float(ScriptSession* session, float* v) { return session_get_bytes(session, v, sizeof *v, kScriptFloats) == kSessionDelivered; }
bool read_long(ScriptSession* session, int32_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptLongs) == kSessionDelivered; }

// The record's values in order, read into the parameters (or a copy of them).
bool read_record(ScriptSession* session, SpotColorParams* into) {
  // Values are stored as they arrive, so a false return leaves the ones already read in place.
  for (const SliderRow& row : kSliderRows)
    if (!read_float(session, &(into->*row.field))) return false;
  int32_t colours[2] = {};
  for (int32_t& c : colours)
    if (!read_long(session, &c)) return false;
  // Drops the top byte, so a recorded colour compares equal to one picked in the dialog.
  into->color1 = static_cast<uint32_t>(colours[0]) & 0x00FFFFFF;
  into->color2 = static_cast<uint32_t>(colours[1]) & 0x00FFFFFF;
  return true;
}

}  // namespace

// Tracks the pointer for as long as the wait reports 5, giving both colours the value under it on
// each pass. Returns 1 when tracking ends and 0 if there was no canvas or window to work with.
int32_t ColorAffinityEventDelegate::HandleMouseDown(Vantyr::Brisal::Tools::DocMousePoint&) {
  set_cursor_by_id(kPickCursor, 0);
  SpotColorRun& r = run_state();
  canvas* c = view ? view->GetCanvas() : nullptr;
  TbxWindowRecord* window = view ? view->GetToolboxWindow() : nullptr;
  if (!c || !window) return 0;
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(&window->port, &at, &result);
    if (result != 5) return 1;
    ShortPoint doc{};
    view->WindowPointToDoc(at, doc);
    // Reads the composite of the document, so the pick matches what is seen and not only the
    // current layer.
    const uint32_t colour = sample_composited_pixel(c, doc.h, doc.v) & 0x00FFFFFF;
    EditedColour& e = edited_colour();
    // Keeps a colour edited elsewhere in step with the pick; both its RGB and HLS forms are set
    // before the change is applied.
    if (e.IsSet()) {
      *e.rgb = colour;
      *e.hls = rgb_to_hls(colour);
      apply_color_change(0);
    }
    SpotColorParams& p = spot_color_params();
    p.color1 = p.color2 = colour;
    if (r.dialog) {
      tbx_set_current_port(&r.dialog->port);
      draw_colour_swatch(r.dialog, kColourItem, p.color1);
      draw_colour_swatch(r.dialog, kInkItem, p.color2);
      redraw_spot_color_preview();
    }
    if (changed_) *changed_ = 1;
  }
}

// Empties the slots as well, so no disposed slider can be reached through the run record.
void dispose_spot_color_sliders() {
  for (LegacySlider*& s : run_state().sliders) {
    slider_dispose(s);
    s = nullptr;
  }
}

void redraw_spot_color_preview() {
  // The reach is worked out from the settings on every redraw, so a changed slider takes effect at
  // once. The pipeline receives both the area to process and the part of it that is visible.
  render_effect_preview(spot_color_reach(spot_color_params()),
                        [](picture* shown, const ShortRect& area, const ShortRect& visible) {
                          spot_color_pipeline(shown, nullptr, area, spot_color_merge_by_mask() != 0, true, &visible);
                        });
}

// Redraws one user item from the current state. The preview item runs the separation again, so it
// costs far more than a swatch or a slider.
void spot_color_item_proc(TbxDialogPtr dialog, int16_t item) {
  SpotColorRun& r = run_state();
  if (!r.dialog) return;
  const SpotColorParams& p = spot_color_params();
  if (item == kPreviewItem)
    redraw_spot_color_preview();
  else if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders)
    slider_sync_to_value(r.sliders[item - kFirstSliderItem]);
  else if (item == kColourItem)
    draw_colour_swatch(dialog, item, p.color1);
  else if (item == kInkItem)
    draw_colour_swatch(dialog, item, p.color2);
}

void run_spot_color(int16_t playback) {
  SpotColorRun& r = run_state();
  // Clears the flags, colours and target of the last run before a new target is chosen. It
  // releases nothing, so the previous dialog must already have been closed.
  r = SpotColorRun{};
  if (!choose_source(r, playback != 0)) return;
  // A replay is one separation with its own checkpoint and shows no dialog.
  if (playback) {
    begin_layer_list_undo(kSpotColorOpcode, current_canvas);
    separate_spot_color(r.source, r.rect);
    end_undo_checkpoint();
    update_menu_state();
    return;
  }
  run_dialog();
}

// Serves the four script modes for this command; an unlisted mode returns true and does nothing.
bool spot_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      static const char* const kKeys[kSliders] = {"edge", "threshold", "dist_weighting", "hue_weighting", "sat_weighting",
                                                  "lum_weighting"};
      float values[kSliders] = {};
      for (int i = 0; i < kSliders; ++i) {
        double v = 0;
        // Takes its limit from the slider table, so scripts and sliders share one range: a
        // threshold is parsed between 0 and 3.
        if (!script_parse_double_arg(cursor, kKeys[i], &v, 0, kSliderRows[i].upper)) return false;
        values[i] = static_cast<float>(v);
      }
      static const char* const kChannels[6] = {"red1", "green1", "blue1", "red2", "green2", "blue2"};
      int16_t channel[6] = {};
      for (int i = 0; i < 6; ++i)
        if (!script_parse_short_arg(cursor, kChannels[i], &channel[i], 0, 255)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      // Nothing is written until every argument and the end of the line have been accepted, so a
      // bad line leaves no partial record.
      const ScriptRecordHeader h{kSpotColorOpcode, 0, kSpotColorRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, values, sizeof values, kScriptFloats);
      // Packs three channels into one number: 18, 52, 86 gives 1179648 + 13312 + 86 = 0x123456.
      // With channels up to 255 the result stays below 2^24 and is not negative.
      const int32_t colours[2] = {channel[0] * 65536 + channel[1] * 256 + channel[2],
                                  channel[3] * 65536 + channel[4] * 256 + channel[5]};
      session_put_bytes(session, colours, sizeof colours, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      // Reads into a copy, so printing does not disturb the live settings.
      SpotColorParams read;
      if (!read_record(session, &read)) return false;
      script_print_line(spot_color_text(read));
      return true;
    }
    case kScriptPlay:
      // The record goes straight into the live settings, because that is where the separation
      // looks for them.
      if (!read_record(session, &spot_color_params())) return false;
      run_spot_color(1);
      return true;
    case kScriptDescribe: {
      // Each value is reported, then only stepped over: the live parameters stay as they are.
      struct Described {
        int16_t label;
        float upper, step;
        int16_t display;
      };
      static const Described kDescribed[kSliders] = {{461, 100.0f, 0.1f, 3}, {463, 3.0f, 0.001f, 0},
                                                     {469, 1.0f, 0.01f, 0},  {468, 1.0f, 0.01f, 0},
                                                     {470, 1.0f, 0.01f, 0},  {471, 1.0f, 0.01f, 0}};
      for (const Described& d : kDescribed) {
        // The position is taken before the value is read, so that it points at the value being
        // described.
        describe_script_fixed_float_param(d.label, session_tell(session), 0, d.upper, d.step, d.display);
        float skipped = 0;
        if (!read_float(session, &skipped)) return false;
      }
      // The two colours follow the six floats, as read_record expects.
      for (int16_t label : {int16_t{481}, int16_t{482}}) {
        describe_script_color_param(label, session_tell(session));
        int32_t skipped = 0;
        if (!read_long(session, &skipped)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
