/*
 * Walks the selected points of the current canvas twice: the first walk adds their anchors up in
 * file-level sums, the second writes the resulting average back under an undo checkpoint. Both
 * walks ask the shared settings which axes take part, so the settings must stay the same between
 * them. The menu command puts the dialog before this and a script record after it; the script
 * handler fills the settings from a record and runs the same averaging without the dialog.
 */
#include "shapes/average_points.h"

#include <cmath>
#include <cstdio>

#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/shape_fields.h"
#include "windows/BrslWinDocWindow.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kOk = 1, kCancel = 2, kBoth = 3, kVertical = 4, kHorizontal = 5;
constexpr int32_t kArrowCursor = -1;
constexpr int32_t kRecordLength = 12;
constexpr int16_t kLabels[2] = {371, 372};

// The sums of one run and the average they give (16.16).
double average_sum_x = 0;
double average_sum_y = 0;
int32_t average_count = 0;
int32_t average_x = 0;
int32_t average_y = 0;

int32_t fixed_of(double pixels) { return static_cast<int32_t>(std::trunc(pixels * 65536.0 + 0.5)); }

void set_radio(TbxDialogPtr d, int16_t item, bool on) {
  if (void* control = dialog_item_handle(d, item)) tbx_set_control_value(static_cast<TbxControlHandle>(control), on ? 1 : 0);
}

// With neither axis set the answer is 0, and the dialog then opens with no radio button marked.
int16_t item_of(uint8_t x, uint8_t y) {
  if (x && y) return kBoth;
  if (x) return kHorizontal;
  if (y) return kVertical;
  return 0;
}

// The census speaks up when no document is open; the enable test is asked at every menu update.
bool enough_points(canvas* c) {
  if (list_head_empty(document_list())) return false;
  // Counted afresh just before the census is read. One point is not enough, as its average is its
  // own place.
  count_selected_points(c);
  return shape_sel_census().sel_count > 1;
}

}  // namespace

bool can_average_points(BrslDocWindow* window) { return window && current_canvas && enough_points(current_canvas); }

// Sums in pixels as doubles, so that many large 16.16 coordinates cannot overflow 32 bits. The
// count goes up whichever axes are on; an axis that is off keeps a sum of 0, and its average is
// not written back.
void add_point_to_average_sum(shape* contour, int16_t index) {
  const ShapeControlPoint* p = shape_points(*contour);
  if (!p) return;
  // The value returned here goes back to shape_end_change, so the two calls must stay paired
  // around the reading.
  const uint8_t began = static_cast<uint8_t>(shape_begin_change(*contour));
  const AveragePointsSettings& s = average_points_settings();
  if (s.average_points_x) average_sum_x += p[index].anchor[0] / 65536.0;
  if (s.average_points_y) average_sum_y += p[index].anchor[1] / 65536.0;
  ++average_count;
  shape_end_change(*contour, began);
}

// Relies on average_x and average_y from a finished summing walk.
void set_point_to_average(shape* contour, int16_t index) {
  ShapeControlPoint* p = shape_points(*contour);
  if (!p) return;
  const AveragePointsSettings& s = average_points_settings();
  if (s.average_points_x) p[index].anchor[0] = average_x;
  if (s.average_points_y) p[index].anchor[1] = average_y;
  // The closing record repeats the first point.
  if (index == 0) p[contour->point_count] = p[0];
}

void apply_average_points(BrslDocWindow* window) {
  canvas* c = current_canvas;
  if (!window || !c || !enough_points(c)) return;
  // The sums outlive a run, so each run has to clear them first.
  average_count = 0;
  average_sum_x = average_sum_y = 0.0;
  for_each_selected_point_in_group(c, add_point_to_average_sum, nullptr);
  // Guards the division. Anchors at 10 and 20 pixels sum to 30 over 2 points, and the average is
  // stored as 983040, which is 15 pixels.
  if (average_count > 0) {
    average_x = fixed_of(average_sum_x / average_count);
    average_y = fixed_of(average_sum_y / average_count);
  }
  // Opened after the summing and before the second walk, which is the first step to change an
  // anchor.
  begin_layer_list_undo(kAveragePointsOpcode, c);
  for_each_selected_point_in_group(c, set_point_to_average, refresh_and_note_shape);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

int16_t average_points_command(BrslDocWindow* window) {
  canvas* c = current_canvas;
  if (!window || !c || !enough_points(c)) return 0;
  if (!run_average_points_dialog()) return 0;
  apply_average_points(window);
  // The shapes that were selected layers let go of their points as they are deselected.
  for_each_selected_layer(deselect_layer_points);
  deselect_all_layers(c);
  // The current layer was deselected with the others, so it is selected again to leave the command
  // with a selection.
  if (c->current_layer) select_layer(c, c->current_layer, true, false, true);
  const AveragePointsSettings& s = average_points_settings();
  record_average_points(s.average_points_x, s.average_points_y);
  update_menu_state();
  return 1;
}

int16_t run_average_points_dialog() {
  TbxDialogPtr d = new_dialog_centered(kAveragePointsDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  set_cursor_by_id(kArrowCursor, 0);
  AveragePointsSettings& s = average_points_settings();
  // The choice stays in this local until OK, so leaving by Cancel does not touch the settings. If
  // it is still 0 at OK, both axes are stored as off.
  int16_t chosen = item_of(s.average_points_x, s.average_points_y);
  for (int16_t item : {kBoth, kVertical, kHorizontal}) set_radio(d, item, item == chosen);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  int16_t result = 0;
  for (;;) {
    int16_t item = 0;
    // A step that fails ends the dialog as Cancel does, with result 0.
    if (!classic_modal_step(d, &item)) break;
    if (item == kOk) {
      s.average_points_x = chosen == kBoth || chosen == kHorizontal;
      s.average_points_y = chosen == kBoth || chosen == kVertical;
      result = 1;
      break;
    }
    if (item == kCancel) break;
    if (item == kBoth || item == kVertical || item == kHorizontal) {
      // The buttons do not exclude each other by themselves: the old one is cleared by hand,
      // unless none was marked.
      if (chosen) set_radio(d, chosen, false);
      chosen = item;
      set_radio(d, chosen, true);
    }
  }
  tbx_free_dialog(d);
  disable_main_menus(false);
  return result;
}

// Writes the header, then x and y as words of 0 or 1; the script handler parses and reads them in
// that order.
void record_average_points(uint8_t x, uint8_t y) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kAveragePointsOpcode, 0, kRecordLength};
  const int16_t flags[2] = {static_cast<int16_t>(x ? 1 : 0), static_cast<int16_t>(y ? 1 : 0)};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(flags, sizeof flags, kScriptWords);
}

bool average_points_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t flags[2] = {0, 0};
  auto read = [&] { return session_get_bytes(session, flags, sizeof flags, kScriptWords) == kSessionDelivered; };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "x", &flags[0], 0, 1) || !script_parse_short_arg(cursor, "y", &flags[1], 0, 1) ||
          !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kAveragePointsOpcode, 0, kRecordLength};
      // Written only once the whole line has parsed, so a bad line leaves no partial record.
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, flags, sizeof flags, kScriptWords);
    }
    case kScriptPrint: {
      if (!read()) return false;
      char line[64];
      std::snprintf(line, sizeof line, "average_points x %d y %d\n", flags[0], flags[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read()) return false;
      AveragePointsSettings& s = average_points_settings();
      s.average_points_x = flags[0] != 0;
      s.average_points_y = flags[1] != 0;
      // Without a canvas nothing moves, yet the settings are taken over and the step is still
      // recorded.
      if (current_canvas) apply_average_points(current_canvas->get_doc_window());
      record_average_points(s.average_points_x, s.average_points_y);
      return true;
    }
    case kScriptDescribe:
      for (int i = 0; i < 2; ++i) {
        // The position is asked for before the read below moves it, so the label belongs to the
        // flag that follows.
        describe_script_flag_param(kLabels[i], session_tell(session));
        if (session_get_bytes(session, &flags[i], 2, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}
