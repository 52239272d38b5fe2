/*
 * Shows the text palette's current values in their bound controls, leaving the palette itself
 * unchanged.
 */
#include "text/text_tool_controls.h"

#include "commands/control_binding.h"
#include "text/font_names.h"
#include "text/text_palette.h"

void refresh_text_tool_controls() {
  const TextPaletteState& s = text_palette_state();
  // Menu items count from one, the control from zero: item 3 shows as 2.
  set_bound_controls_short(kTextFontControl, static_cast<int16_t>(font_menu_state().current_item - 1), false);
  set_bound_controls_long(kTextPointSizeControl, s.point_size, false);
  set_bound_controls_long(kTextTrackingControl, s.tracking, false);
  set_bound_controls_long(kTextOpacityControl, s.opacity, false);
}
