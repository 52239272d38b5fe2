#include "document/layers/layers_palette.h"

#include <cstdint>

#include "brushes/brush_controls.h"
#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"

void refresh_layers_palette() {
  clamp_layer_list_scroll();
  check_align_to_path();
  redraw_bound_controls(kControlLayerList, false);
}
