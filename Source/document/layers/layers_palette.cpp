#include "document/layers/layers_palette.h"

#include <cstdint>

#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"

void refresh_layers_palette() {
  clamp_layer_list_scroll();
  redraw_bound_controls(kControlLayerList, false);
}
