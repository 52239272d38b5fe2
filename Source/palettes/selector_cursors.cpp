#include "palettes/selector_cursors.h"

#include "app/graphics/cursor_registry.h"
#include "tbx_cursor.h"
#include "tools/DocMousePoint.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

// The current tool sets its cursor for the front document; false while the cursors are locked.
bool let_tool_set_cursor() {
  CursorRegistry* registry = CursorRegistry::Instance();
  if (!registry || registry->cursors_locked) return false;
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) {
    Vantyr::Brisal::Tools::DocMousePoint point(nullptr);
    tool->AdjustCursor(point);
  }
  return true;
}

}  // namespace

void set_pointer_cursor() {
  if (let_tool_set_cursor()) tbx_set_cursor(get_bw_cursor(kPlainPointerCursorId));
}

// The tool's own cursor stays: the empty look-up of the original gives the layer nothing to set.
void restore_tool_cursor() { let_tool_set_cursor(); }
