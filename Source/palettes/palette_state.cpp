#include "palettes/palette_state.h"

#include "color/colour_sources.h"
#include "commands/control_binding.h"
#include "palettes/bars_list.h"

void reset_palette_state() {
  if (bars_list().size() < kBarCount) return;
  reset_colors_and_refresh();
  redraw_bound_controls(kCurrentPaperListControl, false);
  redraw_bound_controls(kImageListControl, false);
}
