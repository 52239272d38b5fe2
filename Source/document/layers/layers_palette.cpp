#include "document/layers/layers_palette.h"

#include <cstdint>

#include "brushes/brush_controls.h"
#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"
#include "selection/selection_readouts.h"
#include "tools/brush/straight_line_strokes.h"

void refresh_layers_palette() {
  clamp_layer_list_scroll();
  redraw_bound_controls(kControlLayerList, false);
  update_selected_layers_bounds(false);
  // Strokes align only to a shape's path: the switch is offered while the document holds one.
  enable_bound_controls(check_align_to_path(), kAlignToPathControl, false);
}
