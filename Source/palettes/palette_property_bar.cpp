#include "palettes/palette_property_bar.h"

#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

int32_t generation = 0;

}  // namespace

void rebuild_brush_property_bar() {
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  if (!tool || !tool->IsBrushTool()) return;
  // The bar's dynamic items are built from the brush when the bar is next drawn.
  ++generation;
}

int32_t brush_property_bar_generation() { return generation; }
