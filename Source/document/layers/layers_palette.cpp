#include "document/layers/layers_palette.h"

#include <cstdint>

#include "commands/control_binding.h"
#include "document/layers/layers_provider.h"

void refresh_layers_palette() {
  Layers::Instance().Rebuild();
  redraw_bound_controls(kControlLayerList, false);
}
