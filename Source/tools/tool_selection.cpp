/*
 * Lets the current tool refuse or commit before the tool stack is asked for another one.
 */
#include "tools/tool_selection.h"

#include "tools/tool_stack.h"

namespace Vantyr::Brisal::Tools {

void CTransformTool::SetMode(int16_t new_mode) {
  if (new_mode >= 0 && new_mode <= 5) mode = new_mode;
}

bool CTransformTool::ReadyToLeave() {
  Commit();
  return true;
}

}  // namespace Vantyr::Brisal::Tools

Vantyr::Brisal::Tools::CTool* current_tool() { return tool_stack().current(); }

Vantyr::Brisal::Tools::CTransformTool* current_transform_tool() {
  return dynamic_cast<Vantyr::Brisal::Tools::CTransformTool*>(current_tool());
}

int16_t select_tool(int16_t id) {
  ToolStack& stack = tool_stack();
  // Choosing the tool that is already current skips the question, so a pending transform is not
  // committed by it; the stack then makes no new tool.
  if (current_tool_id() != id && stack.current() && !stack.current_ready_to_leave()) return current_tool_id();
  return stack.select(id);
}
