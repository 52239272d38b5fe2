/*
 * Runs the shapes page of the preferences on a record owned by the caller, and copies the stored
 * defaults into such a record or stores them from it. The page loop writes colours and paint flags
 * into the record as they change, but the pick distance and its force switch only after the loop
 * ends. Swatch drawing is called back with just a dialog and an item number, so the colours and
 * the focused swatch live in a shared page state. The page itself stores no defaults: the returned
 * code tells the caller how it was left, and save_default_shape_attributes does the storing.
 */
#include "shapes/shape_preferences_panel.h"

#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "selection/channel_list.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/shape_hit_testing.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "windows/preferences/preferences_panel.h"

namespace {

enum PageItem : int16_t {
  kOk = 1,
  kCancel = 2,
  kOpenFilled = 3,
  kOpenStroked = 4,
  kClosedFilled = 5,
  kClosedStroked = 6,
  // The three swatch items must stay consecutive and in this order: item - kOutlineSwatch indexes
  // the colours and the prompts, so item 9 uses entry 2.
  kOutlineSwatch = 7,
  kSelectedSwatch = 8,
  kHandleSwatch = 9,
  kLargeMarkers = 10,
  kPagePopup = 21,
  kPickDistance = 25,
  kPickForce = 26,
};
constexpr int16_t kFrames[4] = {12, 19, 20, 22};
// Paired by index with kFlagItems, so both arrays must change together.
constexpr uint32_t kFlagBits[5] = {0x1, 0x2, 0x4, 0x8, 0x10};
constexpr int16_t kFlagItems[5] = {kOpenFilled, kOpenStroked, kClosedFilled, kClosedStroked, kLargeMarkers};
// The colour picker's prompts for the outline, selected-point and handle colours.
constexpr int16_t kPromptItems[3] = {543, 544, 539};
constexpr int16_t kMessageList = 1;
// Largest distance on each axis between two presses that still count as a double click.
constexpr int16_t kDoubleClickSlop = 4;
constexpr int32_t kShortestPick = 1, kLongestPick = 999;

// While the page is open: the swatch with the colour focus and the colours the swatches show.
struct PageState {
  int16_t prefs_color_target = kOutlineSwatch;
  uint32_t prefs_swatch_colors[3] = {0, 0, 0};
  // Set only while the page runs; take_colour writes through it without a check.
  ShapePreferenceRecord* record = nullptr;
};
PageState& page() {
  static PageState s;
  return s;
}

void draw_swatch(TbxDialogPtr dialog, int16_t item);

// Drawn at once: the change can come from a click in another window.
void redraw_swatch(TbxDialogPtr d, int16_t item) {
  tbx_set_current_port(&d->port);
  draw_swatch(d, item);
  tbx_present_window(d);
}

uint32_t& record_colour(ShapePreferenceRecord& r, int16_t item) {
  return item == kOutlineSwatch ? r.outline_color : (item == kSelectedSwatch ? r.selected_point_color : r.handle_color);
}

// Keeps the record and the shown swatch in step. The top byte is dropped, so 0xFF336699 is kept as
// 0x00336699.
void take_colour(TbxDialogPtr d, int16_t item, uint32_t colour) {
  PageState& st = page();
  record_colour(*st.record, item) = colour & 0x00FFFFFFu;
  st.prefs_swatch_colors[item - kOutlineSwatch] = colour & 0x00FFFFFFu;
  redraw_swatch(d, item);
}

// Flags of 0x12, for example, check kOpenStroked and kLargeMarkers and clear the other three
// boxes.
void show_flags(TbxDialogPtr d, uint32_t flags) {
  for (int k = 0; k < 5; ++k) tbx_set_dialog_item_value(d, kFlagItems[k], (flags & kFlagBits[k]) ? 1 : 0);
}

void swatch_hit(TbxDialogPtr d, int16_t item, bool double_click) {
  PageState& st = page();
  if (st.prefs_color_target != item) {
    const int16_t old = st.prefs_color_target;
    // The focus moves before either swatch is drawn, since draw_swatch reads it to choose the
    // frame: the old one loses its highlight and the new one gains it.
    st.prefs_color_target = item;
    redraw_swatch(d, old);
    redraw_swatch(d, item);
    set_edited_colour(st.prefs_swatch_colors[item - kOutlineSwatch]);
    apply_color_change(0);
  }
  if (!double_click) return;
  // The keyboard script is remembered, switched to Roman for the picker and put back afterwards,
  // whether or not a colour was chosen.
  const int32_t script = tbx_get_script_variable(kTbxScriptVarKeyboardScript);
  tbx_set_keyboard_script(kTbxScriptRoman);
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, kPromptItems[item - kOutlineSwatch]);
  uint32_t chosen = 0;
  if (ask_user_for_color(st.prefs_swatch_colors[item - kOutlineSwatch], &chosen, prompt)) take_colour(d, item, chosen);
  tbx_set_keyboard_script(static_cast<int16_t>(script));
  draw_default_button_ring(d);
}

void draw_swatch(TbxDialogPtr dialog, int16_t item) {
  ShortRect r = dialog_item_rect(dialog, item);
  draw_swatch_frame(r, page().prefs_color_target == item);
  set_fore_color_packed(page().prefs_swatch_colors[item - kOutlineSwatch]);
  tbx_fill_rect(&r);
  // Puts the foreground colour back to 0 so that later drawing does not take on the swatch's
  // colour.
  set_fore_color_packed(0);
}

}  // namespace

void draw_prefs_color_swatch(TbxDialogPtr dialog, int16_t item) { draw_swatch(dialog, item); }

void copy_default_shape_attributes(ShapePreferenceRecord* record) {
  if (record) *record = shape_preference_record();
}

void save_default_shape_attributes(const ShapePreferenceRecord* record) {
  if (!record) return;
  // Stored first, so that the refreshes after it run with the new preferences in place.
  store_shape_preferences(*record);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

int16_t run_shapes_preferences_page(ShapePreferenceRecord* record) {
  if (!record) return kPreferencesCancel;
  PreferencesPanel panel(kShapesPreferencesDialog, kPanelShapes, kPagePopup);
  if (!panel.ok()) return kPreferencesCancel;
  TbxDialogPtr d = panel.dialog();
  EditControlHelper fields(d);
  fields.AddNewIntItem(kPickDistance, kShortestPick, kLongestPick, 1);
  PageState& st = page();
  st.record = record;
  st.prefs_color_target = kOutlineSwatch;
  st.prefs_swatch_colors[0] = record->outline_color & 0x00FFFFFFu;
  st.prefs_swatch_colors[1] = record->selected_point_color & 0x00FFFFFFu;
  st.prefs_swatch_colors[2] = record->handle_color & 0x00FFFFFFu;
  for (int16_t item = kOutlineSwatch; item <= kHandleSwatch; ++item) install_user_item_proc(d, item, draw_prefs_color_swatch);
  for (int16_t frame : kFrames) install_user_item_proc(d, frame, draw_etched_item_frame);
  uint32_t flags = static_cast<uint32_t>(record->curve_paint_flags);
  show_flags(d, flags);
  // Rounds the 16.16 tolerance to the nearest whole number: 2.5 is 0x28000, and adding 0x8000
  // gives 3 after the shift.
  set_item_text_number(dialog_item_handle(d, kPickDistance), (record->pick_tolerance + 0x8000) >> 16);
  tbx_select_item_text(d, kPickDistance, 0, 32767);
  uint8_t force = record->pick_force ? 1 : 0;
  tbx_set_dialog_item_value(d, kPickForce, force);
  draw_default_button_ring(d);

  int16_t code = kPanelShapes;
  // A position away from the dialog's items, so the first press is not taken for the second half
  // of a double click.
  ShortPoint last_down{-100, -100};
  uint32_t last_down_ticks = 0;
  for (;;) {
    // Taken anew on each pass, so a colour change made by swatch_hit in the previous pass is
    // already included and is not mistaken for a new choice.
    const uint32_t before = current_colours().current;
    TbxEventRecord event{};
    int16_t item = 0;
    item = panel.next_item(&event);
    // A colour changed while waiting for an event goes to the swatch that has the focus.
    if (current_colours().current != before) take_colour(d, st.prefs_color_target, current_colours().current);
    bool double_click = false;
    if (event.what == kTbxMouseDown) {
      double_click = std::abs(event.where.h - last_down.h) <= kDoubleClickSlop &&
                     std::abs(event.where.v - last_down.v) <= kDoubleClickSlop &&
                     event.when - last_down_ticks < tbx_double_click_ticks();
      last_down = event.where;
      last_down_ticks = event.when;
    }
    if (item == kOk || item == kCancel) {
      code = item == kOk ? kPreferencesOk : kPreferencesCancel;
      break;
    }
    if (item == kPagePopup) {
      // Zero means no other page was chosen and the loop goes on; otherwise the new page's number
      // becomes the return code.
      if (const int16_t next = panel.chosen_panel()) {
        code = next;
        break;
      }
      continue;
    }
    if (item == kPickDistance) {
      fields.HandleItemArrows(item, &event);
      tbx_set_keyboard_script(kTbxScriptRoman);
      continue;
    }
    if (item == kPickForce) {
      force ^= 1;
      tbx_set_dialog_item_value(d, kPickForce, force);
      continue;
    }
    if (item >= kOutlineSwatch && item <= kHandleSwatch) {
      swatch_hit(d, item, double_click);
      continue;
    }
    for (int k = 0; k < 5; ++k)
      if (item == kFlagItems[k]) {
        flags ^= kFlagBits[k];
        record->curve_paint_flags = static_cast<int32_t>(flags);
        show_flags(d, flags);
      }
  }
  int32_t distance = 0;
  // Reached on every way out of the loop, Cancel included. If the text is not a number from 1 to
  // 999, both the distance and the force switch in the record keep their former values.
  if (read_item_long_checked(dialog_item_handle(d, kPickDistance), &distance, kShortestPick, kLongestPick)) {
    record->pick_tolerance = distance << 16;
    record->pick_force = force;
  }
  // The record belongs to the caller, so the static page state must not hold on to it.
  st.record = nullptr;
  return code;
}
