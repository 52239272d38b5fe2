// The Script List of the scripts palette (control 286): an owner-drawn area that shows the rows
// of the shown script 20 pixels high, with a scroll bar of its own, and the row callbacks that
// draw, select and open rows by rewriting the display bits of the stored record headers.
#pragma once

#include <cstdint>

#include "scripts/rows/script_param_description.h"
#include "TbxEventRecord.h"

class quickdraw_rect_object;
class palette_obj;
class scroll_bar_object;
struct TbxControlRecord;

constexpr int16_t kScriptListControl = 286;

// Messages of a failed header rewrite.
constexpr int16_t kRowSeekFailed = 22;
constexpr int16_t kRowReadFailed = 23;
constexpr int16_t kRowWriteFailed = 24;

// --- Drawing and scrolling ---------------------------------------------------------------------

// Draws the row when it is visible, into the draw context's port; 0 for a missing row.
int32_t draw_script_row(const ScriptParamDescription* row, int16_t row_number);
void draw_script_row_callback(ScriptParamDescription* row, int16_t row_number);
// Draws the reported row again at once, when the list shows it.
void redraw_reported_row(const ScriptParamDescription& row, int16_t row_number);
// Sets (set true) or clears a bit of the row's stored header through the working session; the
// read position is kept. False after a failure (its message shown).
bool rewrite_row_header(const ScriptParamDescription& row, uint16_t bit, bool set, bool toggle = false);
// Row callback: clears the selection of each selected command or setting row and redraws it.
void deselect_row(ScriptParamDescription* row, int16_t row_number);
// Brings the row into view; true when the top row changed (nothing is drawn).
bool scroll_script_list_to_row(int16_t row);
void script_list_scroll_range(palette_obj* object, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size);
// The Script List's own scroll bar: arrows step a row, pages a screen less one row, the thumb
// sets the top row when it is let go; the list is redrawn at every step.
int32_t script_list_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event);
// While the mouse is held in the bar: a step each time the held part is under the mouse.
void script_list_scroll_action(TbxControlRecord* control, int16_t part);

// --- The control --------------------------------------------------------------------------------

int32_t draw_script_list(quickdraw_rect_object* area);
int32_t script_list_click(quickdraw_rect_object* area, const TbxEventRecord* event);
// After the shown script or its rows changed: the top row back in range, the list redrawn.
void refresh_script_list();
void redraw_script_row(int16_t row, int32_t row_count);
void toggle_row_expanded(const ScriptParamDescription& row);
void select_script_row(const ScriptParamDescription& row);
// The rows of the shown script (a counting walk), 0 when none is shown.
int32_t count_script_rows();
// Row callbacks with their targets.
void copy_row_description(ScriptParamDescription* row, int16_t row_number);
void select_rows_in_range(ScriptParamDescription* row, int16_t row_number);
void find_row_owner(ScriptParamDescription* row, int16_t row_number);
struct ScriptRowTargets {
  int16_t row = -1;                             // copy_row_description, find_row_owner
  ScriptParamDescription* copy = nullptr;       // where copy_row_description copies to
  bool copied = false;
  int16_t range_low = 0, range_high = -1;       // select_rows_in_range
  int32_t owner_position = -1;                  // found by find_row_owner
};
ScriptRowTargets& script_row_targets();
// The description of the row of the shown script; false when there is no such row.
bool fetch_script_row(int16_t row, ScriptParamDescription* out);

// The list's procedures, registered when the program starts.
void register_script_list_areas();
