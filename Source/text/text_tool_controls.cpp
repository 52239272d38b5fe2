#include "text/text_tool_controls.h"

#include "commands/control_binding.h"
#include "text/text_palette.h"

void refresh_text_tool_controls() { set_bound_controls_long(kTextPointSizeControl, text_palette_state().point_size, false); }
