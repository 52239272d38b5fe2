/*
 * Keeps the switch in the shared brush_stroke_state and brings the bound controls in line with it.
 */
#include "tools/brush/straight_line_strokes.h"

#include "commands/control_binding.h"
#include "tools/brush/brush_tool.h"
#include "tools/brush/brush_stroke_state.h"
#include "windows/edit_area_registry.h"

bool get_straight_line_strokes() { return brush_stroke_state.straight_line_mode != 0; }

void set_straight_line_strokes(bool on) {
  BrushStrokeState& s = brush_stroke_state;
  s.straight_line_mode = on ? 1 : 0;
  // Switching off leaves polyline_active and the marker alone; only the controls change then.
  if (on) {
    Vantyr::Brisal::Tools::erase_polyline_marker(current_edit_area());
    s.polyline_active = 0;
  }
  enable_bound_controls(!on, kAlignToPathControl, false);
  set_bound_controls_short(kBrushDrawStyleControl, on ? 0 : 1, false);
}
