// The tools' settings as the commands set them: straight-line strokes, the magic wand, the fill
// work buffers and the tool choice of palette controls.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;

struct ToolSettingsState {
  uint8_t straight_line_strokes = 0;
  int32_t wand_color_feather = 0;
  int32_t wand_tolerance = 32 * 0x10000;
  uint8_t wand_antialias = 1;
  uint8_t wand_contiguous = 1;
  int32_t fill_work_resets = 0;
  int32_t anchor_redraws = 0;
};
ToolSettingsState& tool_settings_state();

// The brush tool paints straight lines (1) or freehand (0).
void set_straight_line_strokes(int16_t on);
int16_t get_straight_line_strokes();
// The straight-line anchor of the edit area is drawn again.
void draw_line_anchor(BrslEditArea* area);
void set_wand_color_feather(int32_t value);
void set_wand_tolerance(int32_t value);
void set_wand_antialias(bool on);
void set_wand_contiguous(bool on);
// The flood fill's and magic wand's work state starts again.
void reset_fill_work_buffers();
// A tool control's choice: value v selects tool v + 1.
void select_tool_by_control_value(int16_t value);
// The edit area is centred again after a fit-to-window zoom.
void refit_view_after_zoom(BrslEditArea* area);
