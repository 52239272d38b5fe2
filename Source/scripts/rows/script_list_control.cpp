/*
 * Draws the list of script rows and answers clicks in it. No rows are cached: counting, fetching,
 * drawing and selecting each walk the stored script again, with a callback that gets its arguments
 * through shared static targets. Opened and selected states live in the script's record headers,
 * so a click first rewrites a header and then redraws from what is stored. Top row, visible row
 * count, shown script and last click are kept in the shared list state, and drawing has to run
 * before the visible row count is right.
 */
#include <cstdlib>

#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/list_context_menus.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/script_list_draw_context.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/rows/script_value_editing.h"
#include "scripts/script_library.h"
#include "scripts/session_script.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxEventRecord.h"

namespace {

constexpr PackedRgb kWhite = 0xFFFFFF;
constexpr PackedRgb kLastRowLine = 0x808080;
// Compared with a strict less-than, so a second click may lie up to 2 pixels away in each
// direction.
constexpr int16_t kClickSlop = 3;
constexpr int16_t kIndent = 16;

// Blanks the rows from first up to end - 1 that no description drew, with the grey line under
// the last row.
void blank_rows(const ShortRect& b, int32_t first, int32_t end, int32_t row_count) {
  // Rows are numbered from the start of the script, not from the top of the view, and end is
  // exclusive. With 20-pixel rows, top_row 1 and b.top 100, row 3 has offset 2 and starts at y
  // 140.
  const ScriptListState& list = script_list_state();
  const auto right = static_cast<int16_t>(b.right - 1);
  for (int32_t i = first; i < end; ++i) {
    const int32_t o = i - list.top_row;
    const auto y = static_cast<int16_t>(b.top + kScriptRowHeight * o);
    // The first visible row starts one pixel lower, and both sides are drawn in by one, which
    // keeps the fill off the area's edge.
    const ShortRect r{static_cast<int16_t>(o == 0 ? y + 1 : y), static_cast<int16_t>(b.left + 1),
                      static_cast<int16_t>(y + kScriptRowHeight), right};
    set_fore_color_packed(kWhite);
    tbx_fill_rect(&r);
    // The line belongs on the top edge of the first row past the end. It is left out at the top of
    // the view, so an empty list shows none.
    if (o != 0 && i == row_count) {
      set_fore_color_packed(kLastRowLine);
      tbx_move_pen_to(static_cast<int16_t>(right - 1), y);
      tbx_draw_line_to(static_cast<int16_t>(b.left + 1), y);
    }
    set_fore_color_packed(0);
  }
}

void refresh_selection_and_menus() {
  ScriptListState& list = script_list_state();
  // The scan has to run first, as it fills the selection record read after it. A failed scan
  // counts as no selection.
  list.selection_present = scan_script_selection() && !script_row_selection().none_selected ? 1 : 0;
  update_menu_state();
}

void clear_selection() {
  const int16_t shown = script_list_state().shown_script;
  // Here the last argument is true for the walks that rewrite headers (this one and the range
  // selection) and false for those that count, copy or draw.
  if (shown >= 0) walk_session_parameters(shown, deselect_row, 1, true);
}

}  // namespace

// One set of targets serves the callbacks here, which take only a row and its number. Fill it in
// before the walk, and do not start a second walk that needs other targets while one is running.
ScriptRowTargets& script_row_targets() {
  static ScriptRowTargets targets;
  return targets;
}

int32_t count_script_rows() {
  const int16_t shown = script_list_state().shown_script;
  if (shown < 0) return 0;
  // Without a callback the walk only counts, and rows inside closed records are not included. A
  // negative result means failure and is reported as no rows.
  const int32_t n = walk_session_parameters(shown, nullptr, 0, false);
  return n < 0 ? 0 : n;
}

void copy_row_description(ScriptParamDescription* row, int16_t row_number) {
  ScriptRowTargets& t = script_row_targets();
  if (row_number != t.row || !t.copy) return;
  *t.copy = *row;
  t.copied = true;
}

void select_rows_in_range(ScriptParamDescription* row, int16_t row_number) {
  const ScriptRowTargets& t = script_row_targets();
  // Both ends are included. Parameter rows are passed over because only record rows have a header
  // that can hold the selected bit.
  if (row_number < t.range_low || row_number > t.range_high || !is_record_row(*row)) return;
  rewrite_row_header(*row, row_selected, true);
}

void find_row_owner(ScriptParamDescription* row, int16_t row_number) {
  ScriptRowTargets& t = script_row_targets();
  // Rows arrive in order, so the last command row seen up to the target is its owner. With
  // commands at rows 0 and 4 and a target of 6, row 4's position remains; a target that is itself
  // a command owns itself. The walk is then told to stop.
  if (row->kind == kParamRecord) t.owner_position = row->position;
  if (row_number >= t.row) script_row_walk().stop = 1;
}

bool fetch_script_row(int16_t row, ScriptParamDescription* out) {
  const int16_t shown = script_list_state().shown_script;
  if (shown < 0 || row < 0) return false;
  ScriptRowTargets& t = script_row_targets();
  t.row = row;
  t.copy = out;
  t.copied = false;
  walk_session_parameters(shown, copy_row_description, 1, false);
  // Cleared so that a later walk with this callback cannot write to the caller's description,
  // which may be gone by then.
  t.copy = nullptr;
  return t.copied;
}

int32_t draw_script_list(quickdraw_rect_object* area) {
  if (!area) return 1;
  TbxCGrafPort* port = area->Port();
  if (port) tbx_set_current_port(port);
  ScriptListState& list = script_list_state();
  const ShortRect bounds = area->content_rect;
  // Only whole rows count: an area 205 pixels high with 20-pixel rows shows 10.
  list.visible_rows = static_cast<int16_t>((bounds.bottom - bounds.top) / kScriptRowHeight);
  set_fore_color_packed(kWhite);
  tbx_fill_rect(&bounds);
  set_fore_color_packed(0);
  ScriptListDrawContext& context = script_list_draw_context();
  context.first_row = static_cast<int16_t>(list.top_row);
  context.end_row = static_cast<int16_t>(list.top_row + list.visible_rows);
  // The context borrows this region for the length of the walk; it is freed and set to null
  // afterwards so that no stale handle stays in the shared context.
  context.scratch_region = tbx_new_region();
  context.port = port;
  context.bounds = bounds;
  int32_t count = 0, drawn = 0;
  if (list.shown_script >= 0) {
    count = count_script_rows();
    drawn = walk_session_parameters(list.shown_script, draw_script_row_callback, 1, false);
    // A failed walk counts as nothing drawn, so blanking starts from row 0.
    if (drawn < 0) drawn = 0;
  }
  tbx_free_region(context.scratch_region);
  context.scratch_region = nullptr;
  blank_rows(bounds, drawn, context.end_row, count);
  return 1;
}

void redraw_script_row(int16_t row, int32_t row_count) {
  auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kScriptListControl));
  // An area on a palette page other than the current one is not drawn; page 0 passes whichever
  // page is showing.
  if (!area || !area->palette || (area->page != 0 && area->page != area->palette->current_page)) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  TbxCGrafPort* port = area->Port();
  if (port) tbx_set_current_port(port);
  const ScriptListState& list = script_list_state();
  if (row >= list.top_row && row < list.top_row + list.visible_rows) {
    ScriptListDrawContext& context = script_list_draw_context();
    // Narrows the draw context to this one row, with the end exclusive, so its neighbours are left
    // untouched.
    context.first_row = row;
    context.end_row = static_cast<int16_t>(row + 1);
    context.scratch_region = tbx_new_region();
    context.port = port;
    context.bounds = area->content_rect;
    if (row >= row_count) {
      blank_rows(area->content_rect, row, row + 1, row_count);
    } else {
      ScriptParamDescription d;
      // The value is read from the script while the row is drawn.
      ScriptSession* s = list.shown_script >= 0 && fetch_script_row(row, &d)
                             ? open_session(script_storage_kind, list.shown_script, kScriptStream, nullptr)
                             : nullptr;
      if (s) {
        // Drawing reads the value through the walk's session, so a session opened for this row
        // stands in for it. The former one is put back before s is freed, or the walk would be
        // left pointing at freed memory.
        ScriptRowWalk& walk = script_row_walk();
        ScriptSession* kept = walk.session;
        walk.session = s;
        draw_script_row(&d, row);
        walk.session = kept;
        release_session_storage(s);
        free_session(s);
      }
    }
    tbx_free_region(context.scratch_region);
    context.scratch_region = nullptr;
  }
  tbx_set_current_port(saved);
}

void refresh_script_list() {
  ScriptListState& list = script_list_state();
  if (list.shown_script < 0) {
    list.top_row = 0;
  } else {
    const int32_t n = count_script_rows();
    // Pulls the view up when rows have vanished below it: with 12 rows, 10 visible and top row 5,
    // 12 is less than 15 and the top becomes 2. With fewer rows than fit, it becomes 0.
    if (n < list.top_row + list.visible_rows && list.top_row > 0) {
      const int32_t top = n - list.visible_rows < 0 ? 0 : n - list.visible_rows;
      if (top != list.top_row) list.top_row = top;
    }
  }
  // The palette draws the list again at its next update, where the window shows what it drew.
  redraw_bound_controls(kScriptListControl, false);
}

void toggle_row_expanded(const ScriptParamDescription& row) { rewrite_row_header(row, row_expanded, false, true); }

void select_script_row(const ScriptParamDescription& row) { rewrite_row_header(row, row_selected, true); }

int32_t script_list_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  ScriptListState& list = script_list_state();
  if (list.shown_script < 0) return 1;
  if (!area || !event) return 0;
  TbxCGrafPort* port = area->Port();
  if (port) tbx_set_current_port(port);
  int32_t count = count_script_rows();
  const ShortRect b = area->content_rect;
  const ShortPoint where = event->where;
  if (where.v < b.top || where.v >= b.bottom - 1 || where.h < b.left || where.h >= b.right - 1) return 0;
  // A click 47 pixels below the top with 20-pixel rows and top row 5 gives 5 + 2, row 7.
  const auto row = static_cast<int16_t>(list.top_row + (where.v - b.top) / kScriptRowHeight);
  const bool hit = row < count && row >= list.top_row;
  ScriptParamDescription d;
  if (hit && !fetch_script_row(row, &d)) return 1;
  // Control has to be the only modifier within the mask. The menu opens before any selection
  // change, so the selected rows stay as they were.
  if (hit && (event->modifiers & kTbxModifierMask) == kTbxControlKey) {
    ListContextMenuHolder menu;
    menu.Popup(*event, kScriptsListContextKind, true);
    menu.Release();
    return 0;
  }
  bool toggled = false;
  if (hit && is_record_row(d)) {
    // The box that opens a record moves right by one indent per depth: at depth 1 it starts at the
    // left edge, at depth 2 it starts 16 pixels in.
    const auto box_left = static_cast<int16_t>(b.left + kIndent * (d.depth - 1));
    if (where.h >= box_left && where.h < box_left + kIndent) {
      toggle_row_expanded(d);
      toggled = true;
    }
  }
  scan_script_selection();
  // Taken as a copy, because later scans refill the shared record while the tests below still need
  // the state from before this click.
  const ScriptRowSelection found = script_row_selection();
  const bool any_selected = !found.none_selected;
  if (!hit) {
    if (any_selected) clear_selection();
    refresh_selection_and_menus();
    return 1;
  }
  // Counted again because toggling a record adds or removes rows. The clicked row keeps its
  // number, since only rows after it move.
  count = count_script_rows();
  bool ranged = false;
  if ((event->modifiers & kTbxShiftKey) && any_selected) {
    ranged = true;
    // A row right next to the selection is added alone: with rows 3 to 5 selected, a click on 6 or
    // 2 redraws just that row.
    if (found.last_selected_row == row - 1 || found.first_selected_row == row + 1) {
      if (fetch_script_row(row, &d) && is_record_row(d)) {
        select_script_row(d);
        redraw_script_row(row, count);
      }
    } else {
      ScriptRowTargets& t = script_row_targets();
      // The range runs between the first selected row and the clicked one, whichever comes first:
      // with first selected row 3, a click on 8 selects 3 to 8 and a click on 1 selects 1 to 3.
      // Rows already selected outside it stay selected.
      t.range_low = found.first_selected_row < row ? found.first_selected_row : row;
      t.range_high = found.first_selected_row < row ? row : found.first_selected_row;
      walk_session_parameters(list.shown_script, select_rows_in_range, 1, true);
      if (!list.deselecting) {
        refresh_script_list();
        refresh_selection_and_menus();
      }
    }
  } else {
    // Clicking the only selected row again changes nothing, which spares a rewrite and redraw on
    // the second half of a double click.
    if (!(found.selected_count == 1 && found.first_selected_row == row)) {
      // Raised while old selections are cleared; the refreshes in this function are held back
      // while it is set.
      list.deselecting = 1;
      clear_selection();
      list.deselecting = 0;
      // Fetched again so that the description carries the flags as now stored. A parameter row
      // cannot be selected, so clicking one only clears the old selection.
      if (fetch_script_row(row, &d) && is_record_row(d)) {
        select_script_row(d);
        redraw_script_row(row, count);
      }
    }
  }
  bool double_click = false;
  if (!ranged) {
    const ShortPoint& last = list.last_click_where;
    // Worked out before the last click is overwritten below, since last refers to that same state.
    // Time, distance and row all have to match; a shift-click that extends a selection is neither
    // tested nor remembered.
    double_click = event->when <= list.last_click_time + tbx_double_click_ticks() &&
                   std::abs(where.h - last.h) < kClickSlop && std::abs(where.v - last.v) < kClickSlop &&
                   row == list.last_click_row;
    list.last_click_where = where;
    list.last_click_time = event->when;
    list.last_click_row = row;
  }
  // A click in the box wins over a double click, so two quick clicks there toggle twice instead of
  // opening the value editor. The whole list is refreshed because the rows below have moved.
  if (toggled) {
    if (!list.deselecting) {
      refresh_script_list();
      refresh_selection_and_menus();
    }
  } else if (double_click) {
    edit_row_value(d, row, count);
  }
  scan_script_selection();
  if (!script_row_selection().none_selected && !list.deselecting) refresh_selection_and_menus();
  if (port) tbx_set_current_port(port);
  return 1;
}

void register_script_list_areas() {
  // Click comes before draw here, and range before click in the call below.
  register_area_procedures(kScriptListControl, script_list_click, draw_script_list);
  register_scroll_procedures(kScriptListControl, script_list_scroll_range, script_list_scroll_click);
}
