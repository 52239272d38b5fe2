/*
 * Holds the tool settings in one static object, made with its defaults on the first call, which
 * the setters write and other code reads through the same reference.
 */
#include "tools/tool_settings.h"

#include "tools/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/BrslEditArea.h"

ToolSettingsState& tool_settings_state() {
  static ToolSettingsState state;
  return state;
}

void set_straight_line_strokes(int16_t on) { tool_settings_state().straight_line_strokes = static_cast<uint8_t>(on != 0); }

int16_t get_straight_line_strokes() { return tool_settings_state().straight_line_strokes; }

void draw_line_anchor(BrslEditArea* area) {
  if (area) ++tool_settings_state().anchor_redraws;
}

void set_wand_color_feather(int32_t value) { tool_settings_state().wand_color_feather = value; }

void set_wand_tolerance(int32_t value) { tool_settings_state().wand_tolerance = value; }

void set_wand_antialias(bool on) { tool_settings_state().wand_antialias = on; }

void set_wand_contiguous(bool on) { tool_settings_state().wand_contiguous = on; }

void reset_fill_work_buffers() { ++tool_settings_state().fill_work_resets; }

// Control values count from 0 and tools from 1, so value 7 selects tool 8; a refusal by the
// current tool is not reported to the caller.
void select_tool_by_control_value(int16_t value) { select_tool(static_cast<int16_t>(value + 1)); }

void refit_view_after_zoom(BrslEditArea* area) {
  if (area) area->RefreshView();
}
