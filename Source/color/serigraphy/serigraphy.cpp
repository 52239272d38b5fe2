/*
 * Runs spot-colour separations, either as a script replay or from a modal dialog with sliders, two
 * colour swatches and a live preview. The dialog edits the settings from spot_color_params in
 * place, while slider actions, item drawing and the document picker share one run_state record.
 * run_spot_color has to fill in the source, rectangle and merge flag before the dialog opens or a
 * replay separates. Separations made in one opening share an undo checkpoint, which closing either
 * ends or undoes. Script records hold six floats and then two packed colours, and the script modes
 * depend on that order.
 */
#include "color/serigraphy/serigraphy.h"

#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/document_picking.h"
#include "color/color_adjustments.h"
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
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The sliders take items 4 to 9 (kFirstSliderItem plus an index below kSliders), so a seventh
// slider would collide with kColour1Item at 10.
enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kFirstSliderItem = 4, kColour1Item = 10, kColour2Item = 11,
                 kSeparateItem = 12 };
constexpr int kSliders = 6;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kPickPrompt = 385;
constexpr int16_t kNoMemoryMessage = 11;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kPickCursor = 204;

// The lower end is not stored: slider_create is given 0 for every slider.
struct SliderSpec {
  int16_t title;
  float high;
  float step;
  SliderTextProc text;
};
// Rows follow the index order of param_of, not the title numbers: index 2 is dist_weighting with
// title 166, index 3 is hue_weighting with title 165. Moving a row alone would give a field the
// wrong title and range.
const SliderSpec kSpecs[kSliders] = {
    {160, 100.0f, 0.1f, slider_text_fixed2},    {162, 3.0f, 0.001f, slider_text_percent},
    {166, 1.0f, 0.001f, slider_text_percent},   {165, 1.0f, 0.001f, slider_text_percent},
    {167, 1.0f, 0.001f, slider_text_percent},   {168, 1.0f, 0.001f, slider_text_percent},
};

// Maps a slider index to its setting. The same order governs the slider items, the script keywords
// and the floats of a script record, so changing it would also change how existing records are
// read. The index is not checked and must be 0 to 5.
float* param_of(SpotColorParams& p, int i) {
  float* fields[kSliders] = {&p.edge, &p.threshold, &p.dist_weighting, &p.hue_weighting, &p.sat_weighting, &p.lum_weighting};
  return fields[i];
}

// Converts to 16.16 fixed point. Adding a half before the cast rounds non-negative values to the
// nearest unit: a step of 0.1 gives 6553.6, then 6554.1, and is stored as 6554.
int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0f + 0.5f); }

// State of one run. source is the same object as owner when the canvas itself is separated,
// otherwise it is the current layer. The sliders are created with the addresses of the elements of
// values, so the record has to stay in place while they exist.
struct SerigraphyRun {
  canvas* owner = nullptr;
  picture* source = nullptr;
  ShortRect rect{};
  TbxDialogPtr dialog = nullptr;
  LegacySlider* sliders[kSliders] = {};
  int32_t values[kSliders] = {};
  // Set by a slider, a colour pick or a new main colour and cleared by the Separate item; OK asks
  // about separating only while it is set.
  bool changed = false;
  // True once this opening has begun its undo checkpoint, which tells close_dialog whether there
  // is one to end or undo.
  bool applied = false;
  // Holds color2 of the separations made with the Separate item, up to kMaxSeparatedInks; past
  // that, separations still run but are no longer noted.
  std::vector<uint32_t> inks;
};

// A single static record, because slider actions take no arguments and the item procedure gets
// only a dialog and an item number, so neither could be handed the run.
SerigraphyRun& run_state() {
  static SerigraphyRun state;
  return state;
}

// Each slider's action keeps its float in step with the slider.
template <int I>
int slider_action() {
  *param_of(spot_color_params(), I) = static_cast<float>(run_state().values[I] / 65536.0);
  return 0;
}
// One instantiation per slider, since an action without arguments cannot otherwise tell which
// index it serves.
constexpr SliderActionProc kActions[kSliders] = {slider_action<0>, slider_action<1>, slider_action<2>,
                                                 slider_action<3>, slider_action<4>, slider_action<5>};

// Draws a black frame and fills it with color1 or color2. Without an open dialog it returns at
// once, as there is no port to draw into.
void draw_spot_swatch(int16_t item) {
  SerigraphyRun& r = run_state();
  if (!r.dialog) return;
  tbx_set_current_port(&r.dialog->port);
  ShortRect box = dialog_item_rect(r.dialog, item);
  set_fore_color_packed(0x000000);
  tbx_frame_rect(&box);
  // Moves each side in by one pixel so that the fill leaves the frame visible: a box from 20 to 40
  // is filled from 21 to 39.
  box = ShortRect{static_cast<int16_t>(box.top + 1), static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.bottom - 1),
                  static_cast<int16_t>(box.right - 1)};
  const SpotColorParams& p = spot_color_params();
  set_fore_color_packed(item == kColour1Item ? p.color1 : p.color2);
  tbx_fill_rect(&box);
  // Puts the fore colour back to black so that later drawing in this port does not come out in the
  // swatch colour.
  set_fore_color_packed(0x000000);
}

// Runs the separation on the preview's own picture and rectangle with the current settings, then
// draws the result. If there is no preview picture the pipeline is skipped, but the cursor is
// still restored and the preview drawn.
void redraw_spot_color_preview() {
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  if (shown) spot_color_pipeline(shown, nullptr, rect, spot_merge_by_mask != 0, true);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

// Clears each slot after disposal so that no stale slider pointer remains in the run record. After
// a creation that stopped halfway, the remaining slots are still null here.
void dispose_spot_color_sliders() {
  for (LegacySlider*& s : run_state().sliders) {
    slider_dispose(s);
    s = nullptr;
  }
}

// Opens the undo checkpoint on the first call only. Later separations in the same opening join it,
// so one undo removes all their layers together.
void separate_now() {
  SerigraphyRun& r = run_state();
  if (!r.applied) {
    begin_layer_list_undo(kSpotColorOpcode, r.owner);
    r.applied = true;
  }
  separate_spot_color(r.source, r.rect);
}

// Keep (OK) or discard (Cancel) what this opening separated.
void close_dialog(bool keep, const SpotColorParams& at_entry) {
  SerigraphyRun& r = run_state();
  // Cancel brings back the six slider settings but not the colours: the whole struct is
  // overwritten, so both colours are saved first and written back afterwards.
  if (!keep) {
    SpotColorParams& p = spot_color_params();
    const uint32_t colour1 = p.color1, colour2 = p.color2;
    p = at_entry;
    p.color1 = colour1;
    p.color2 = colour2;
  }
  // The preview, sliders and popups were set up on this dialog and its port, so they have to go
  // before the dialog is freed.
  end_effect_preview();
  dispose_spot_color_sliders();
  if (r.dialog) dispose_dialog_popups(r.dialog);
  tbx_free_dialog(r.dialog);
  // With the pointer cleared, draw_spot_swatch and spot_color_item_proc return early instead of
  // drawing into a freed dialog.
  r.dialog = nullptr;
  disable_main_menus(false);
  // If nothing was separated, no checkpoint was begun. Undoing here regardless would take back
  // whatever the user did before opening the dialog.
  if (r.applied) {
    if (keep) {
      end_undo_checkpoint();
    } else {
      undo_last_operation(true);
      // The update covers the whole canvas rather than r.rect, which is in the layer's own
      // coordinates when a layer was separated.
      if (canvas* c = r.owner) update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
    }
  }
  update_menu_state();
}

// Asks for a new value for one of the two colours. The answer goes into a separate variable, so
// cancelling leaves the setting untouched and returns false.
bool pick_colour(int16_t item) {
  SpotColorParams& p = spot_color_params();
  uint32_t& colour = item == kColour1Item ? p.color1 : p.color2;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kErrorMessageList, kPickPrompt);
  int16_t saved_script = 0;
  const bool forced = force_roman_key_script(&saved_script);
  uint32_t chosen = 0;
  const bool ok = ask_user_for_color(colour, &chosen, prompt);
  // Comes before the test of ok so that a cancelled picker also gives the user's key script back.
  if (forced) restore_key_script(saved_script);
  if (!ok) return false;
  // Keeps the 0x00RRGGBB form the settings use.
  colour = chosen & 0x00FFFFFF;
  return true;
}

void run_dialog(BrslEditArea* area) {
  SerigraphyRun& r = run_state();
  SpotColorParams& p = spot_color_params();
  // Each opening starts with both colours equal to the main colour, while the slider settings
  // carry over from the last use.
  p.color1 = p.color2 = current_colours().current & 0x00FFFFFF;
  set_cursor_by_id(kDefaultCursorId, 0);
  const SpotColorParams at_entry = p;
  TbxDialogPtr d = new_dialog_centered(kSerigraphyDialog, nullptr, kTbxInFront);
  if (!d) return;
  r.dialog = d;
  tbx_set_current_port(&d->port);
  clear_dialog_popups(d);
  install_user_item_proc(d, kPreviewItem, spot_color_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  // Nothing but the dialog exists at this point, so it is freed directly instead of through
  // close_dialog.
  if (!begin_effect_preview(d, r.source, &r.rect, &preview_at, 0, 1, 0)) {
    tbx_free_dialog(d);
    r.dialog = nullptr;
    return;
  }
  for (int i = 0; i < kSliders; ++i) {
    // The value has to be in place before slider_create, which is given its address.
    r.values[i] = to_fixed(*param_of(p, i));
    const auto item = static_cast<int16_t>(kFirstSliderItem + i);
    const ShortRect at = slider_well_rect(d, item, kSliderTitleList, {160, 162, 165, 166, 167, 168});
    const std::string title = indexed_string(kSliderTitleList, kSpecs[i].title);
    r.sliders[i] = slider_create(&at, 0, to_fixed(kSpecs[i].high), &r.values[i], &d->port, kActions[i], title.c_str(),
                                 kSpecs[i].text, to_fixed(kSpecs[i].step), 1);
    if (!r.sliders[i]) {
      error_alert(kNoMemoryMessage);
      close_dialog(false, at_entry);
      return;
    }
    install_user_item_proc(d, item, spot_color_item_proc);
  }
  install_user_item_proc(d, kColour1Item, spot_color_item_proc);
  install_user_item_proc(d, kColour2Item, spot_color_item_proc);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  // Both ways out of the loop below go through close_dialog, which turns the menus on again.
  disable_main_menus(true);
  // Gets the address of r.changed so that a colour picked on the document counts as a change not
  // yet separated.
  ColorAffinityEventDelegate picker(&r.changed);
  picker.Attach(area, d);
  TbxEventRecord event{};
  const DialogLoopHooks hooks = document_picking_hooks(area, picker);
  for (;;) {
    // A main colour changed elsewhere (a palette) becomes the ink colour.
    const uint32_t main_before = current_colours().current;
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    // The colour is read again before each wait, so one change is taken over once and does not
    // repeat on the next pass.
    if (current_colours().current != main_before && r.dialog) {
      p.color2 = current_colours().current & 0x00FFFFFF;
      draw_spot_swatch(kColour2Item);
      invalidate_effect_preview();
      r.changed = true;
    }
    switch (item) {
      case kOkItem:
        if (r.changed) {
          const int16_t answer = show_alert(kSeparateFirstAlert);
          // Answer 2 leaves only the switch, so the dialog stays open. Answer 1 separates before
          // closing, and any other answer closes without separating but keeps the layers already
          // made.
          if (answer == 2) break;
          if (answer == 1) separate_now();
        }
        close_dialog(true, at_entry);
        return;
      case kCancelItem:
        close_dialog(false, at_entry);
        return;
      case kColour1Item:
      case kColour2Item:
        if (pick_colour(item)) {
          draw_spot_swatch(item);
          invalidate_effect_preview();
          r.changed = true;
        }
        break;
      case kSeparateItem:
        // The alert appears only when the list has a match; answer 1 to it skips the separation.
        if (!(color_in_list(p.color1, r.inks.data(), static_cast<int32_t>(r.inks.size())) &&
              show_alert_style2(kAlreadySeparatedAlert) == 1)) {
          separate_now();
          if (r.inks.size() < static_cast<size_t>(kMaxSeparatedInks)) r.inks.push_back(p.color2 & 0x00FFFFFF);
        }
        r.changed = false;
        tbx_set_current_port(&d->port);
        break;
      default:
        // Accepts items 4 to 9; an item number that matches nothing here just starts the next
        // wait.
        if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders) {
          track_slider_under_pointer(d, r.sliders[item - kFirstSliderItem]);
          // Copies the tracked fixed-point value into its float before the preview is invalidated:
          // 32768 becomes 0.5.
          kActions[item - kFirstSliderItem]();
          invalidate_effect_preview();
          r.changed = true;
        }
        break;
    }
  }
}

// Reads one record: six floats, then two colours. The floats reach *out only after all six have
// arrived, and either short read gives false.
bool read_params(ScriptSession* session, SpotColorParams* out) {
  float values[kSliders] = {};
  uint32_t colours[2] = {};
  if (session_get_bytes(session, values, sizeof values, kScriptFloats) != kSessionDelivered) return false;
  for (int i = 0; i < kSliders; ++i) *param_of(*out, i) = values[i];
  if (session_get_bytes(session, colours, sizeof colours, kScriptLongs) != kSessionDelivered) return false;
  out->color1 = colours[0];
  out->color2 = colours[1];
  return true;
}

}  // namespace

// Follows the pointer until the wait reports a non-zero value or result 2, taking a colour on each
// pass and updating swatches and preview. Returns 0 if there is no canvas to sample and 1 after a
// drag.
int32_t ColorAffinityEventDelegate::MouseDown(Vantyr::Brisal::Tools::DocMousePoint&) {
  set_cursor_by_id(kPickCursor, 0);
  BrslEditArea* area = view;
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return 0;
  TbxWindowRecord* window = area->GetToolboxWindow();
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    if (wait_for_mouse_change(window ? &window->port : nullptr, &at, &result) != 0 || result == 2) break;
    const ShortPoint doc = area->WindowPointToDoc(at);
    // Samples the composited document, so the colour is the one the layers show together and not
    // that of the current layer alone.
    const uint32_t colour = sample_composited_pixel(c, doc.h, doc.v) & 0x00FFFFFF;
    EditedColour& e = edited_colour();
    // A colour being edited elsewhere follows the pick. Its RGB and HLS forms are both written
    // before the change is applied, so the two agree.
    if (e.IsSet()) {
      *e.rgb = colour;
      *e.hls = rgb_to_hls(colour);
      apply_color_change(0);
    }
    SpotColorParams& p = spot_color_params();
    p.color1 = p.color2 = colour;
    RestoreOwnerPort();
    draw_spot_swatch(kColour1Item);
    draw_spot_swatch(kColour2Item);
    redraw_spot_color_preview();
    if (changed_) *changed_ = true;
  }
  RestoreOwnerPort();
  return 1;
}

void run_spot_color(int16_t playback) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  bool plain = false, on_layer = false;
  // A replay asks no question about converting the layer, so a script is not held up; the dialog
  // route lets the user answer.
  if (!prepare_operation_area(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer)) return;
  SerigraphyRun& r = run_state();
  // Drops the inks, flags and values of the last run. The assignment frees no dialog or slider, so
  // it relies on close_dialog having released them.
  r = SerigraphyRun{};
  r.owner = c;
  if (on_layer) {
    // The cast gives null when the current layer is not a picture, and the run then ends without
    // any change.
    auto* l = dynamic_cast<picture*>(c->current_layer);
    if (!l) return;
    r.source = l;
    r.rect = l->operation_rect_local;
  } else {
    r.source = c;
    r.rect = c->operation_rect;
  }
  // Set before either route below, since the preview reads this flag each time it is redrawn.
  spot_merge_by_mask = plain ? 0 : 1;
  // A replay makes exactly one separation inside a checkpoint of its own and does not use the
  // applied flag.
  if (playback) {
    begin_layer_list_undo(kSpotColorOpcode, c);
    separate_spot_color(r.source, r.rect);
    end_undo_checkpoint();
    update_menu_state();
    return;
  }
  run_dialog(area);
}

void run_serigraphy(int16_t playback) { run_spot_color(playback); }

// Draws the dialog's user items on request. A slider's item gets this procedure only after its
// slider was created, so the slot read here is filled.
void spot_color_item_proc(TbxDialogPtr, int16_t item) {
  SerigraphyRun& r = run_state();
  if (!r.dialog) return;
  if (item == kPreviewItem) redraw_spot_color_preview();
  else if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders) slider_sync_to_value(r.sliders[item - kFirstSliderItem]);
  else if (item == kColour1Item || item == kColour2Item) draw_spot_swatch(item);
}

// Converts the command between text and record, plays it, or reports its parameters. Modes not
// listed succeed without doing anything.
bool spot_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      static const char* const kKeys[kSliders] = {"edge", "threshold", "dist_weighting", "hue_weighting", "sat_weighting",
                                                  "lum_weighting"};
      // These limits equal the high values in kSpecs, so a script accepts the range the sliders
      // offer.
      static const double kHigh[kSliders] = {100.0, 3.0, 1.0, 1.0, 1.0, 1.0};
      float values[kSliders] = {};
      for (int i = 0; i < kSliders; ++i) {
        double v = 0;
        if (!script_parse_double_arg(cursor, kKeys[i], &v, 0.0, kHigh[i])) return false;
        values[i] = static_cast<float>(v);
      }
      static const char* const kColourKeys[6] = {"red1", "green1", "blue1", "red2", "green2", "blue2"};
      int16_t c[6] = {};
      for (int i = 0; i < 6; ++i)
        if (!script_parse_short_arg(cursor, kColourKeys[i], &c[i], 0, 255)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      // Writing starts only after the whole line has parsed, so a bad argument leaves no partial
      // record in the session.
      const ScriptRecordHeader h{kSpotColorOpcode, 0, kSpotColorRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, values, sizeof values, kScriptFloats);
      // The shorts are promoted to int before multiplying, so the products do not overflow: 255,
      // 128, 0 gives 16711680 + 32768 = 0xFF8000.
      const uint32_t colours[2] = {static_cast<uint32_t>(c[0] * 65536 + c[1] * 256 + c[2]),
                                   static_cast<uint32_t>(c[3] * 65536 + c[4] * 256 + c[5])};
      session_put_bytes(session, colours, sizeof colours, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      // A local copy, so printing a record leaves the live settings alone.
      SpotColorParams p;
      if (!read_params(session, &p)) return false;
      script_print_line(spot_color_text(p).c_str());
      return true;
    }
    case kScriptPlay: {
      // Reads into the live settings because the separation takes its values from there. The
      // slider values therefore show up the next time the dialog opens.
      SpotColorParams& p = spot_color_params();
      if (!read_params(session, &p)) return false;
      run_spot_color(1);
      return true;
    }
    case kScriptDescribe: {
      struct Described {
        int16_t label;
        float high, step;
        int16_t display;
      };
      static const Described kDescribed[kSliders] = {{461, 100.0f, 0.1f, 3}, {463, 3.0f, 0.001f, 0}, {469, 1.0f, 0.01f, 0},
                                                     {468, 1.0f, 0.01f, 0},  {470, 1.0f, 0.01f, 0},  {471, 1.0f, 0.01f, 0}};
      for (const Described& d : kDescribed) {
        // session_tell has to be called before the read below, while the session still stands at
        // the value being described.
        describe_script_fixed_float_param(d.label, session_tell(session), 0.0f, d.high, d.step, d.display);
        float skipped = 0;
        if (session_get_bytes(session, &skipped, sizeof skipped, kScriptFloats) != kSessionDelivered) return false;
      }
      for (int16_t label : {int16_t{481}, int16_t{482}}) {
        describe_script_color_param(label, session_tell(session));
        uint32_t skipped = 0;
        if (session_get_bytes(session, &skipped, sizeof skipped, kScriptLongs) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
