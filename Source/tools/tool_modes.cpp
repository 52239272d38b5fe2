#include "tools/tool_modes.h"

#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

bool is_shape_tool(int16_t id) {
  switch (id) {
    case 11:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 34:
      return true;
    default:
      return false;
  }
}

void select_tool_by_index(int16_t index) {
  // Through the whole tool choice even when the tool is already current: the property bar may
  // still show the page of the tool last used on the brush creator's scratch pad.
  select_tool(static_cast<int16_t>(index + 1));
}

void reset_canvas_geometry_tool() {
  using Vantyr::Brisal::Tools::kCropTool;
  if (current_tool_id() != kCropTool) return;
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->ResetTool();
}
