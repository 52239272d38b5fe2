#include "document/layers/layers_palette.h"

#include <cstdint>

#include "document/layers/layers_provider.h"
#include "document/tree/document_hooks.h"

void refresh_layers_palette() {
  Layers::Instance().Rebuild();
  if (DocumentHooks& h = document_hooks(); h.redraw_bound_controls) h.redraw_bound_controls(kControlLayerList);
}
