#include "tools/tool_modes.h"

#include "tools/tool.h"
#include "tools/tool_stack.h"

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
  const int16_t id = static_cast<int16_t>(index + 1);
  if (id < Vantyr::Brisal::Tools::kFirstToolId || id > Vantyr::Brisal::Tools::kLastToolId) return;
  ToolStack& stack = tool_stack();
  if (current_tool_id() == id || !stack.current_ready_to_leave()) return;
  stack.select(id);
}

void reset_canvas_geometry_tool() {
  using Vantyr::Brisal::Tools::kCropTool;
  if (current_tool_id() != kCropTool) return;
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->ResetTool();
}
