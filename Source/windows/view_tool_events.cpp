#include "windows/view_tool_events.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "color/colour_pickup.h"
#include "tbx_event.h"
#include "tbx_event_keys.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::CTool;
using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kZoomInCursor = 208;
constexpr int16_t kZoomOutCursor = 209;
constexpr int16_t kRotateCursor = 140;
constexpr uint32_t kCtrl = Vantyr::Brisal::Tools::kToolModifierCommand;
constexpr uint32_t kAlt = Vantyr::Brisal::Tools::kToolModifierOption;

bool space_held() {
  const tbx::KeyTableEntry* space = tbx::key_entry_of_virtual_key(VK_SPACE);
  if (!space) return false;
  uint8_t keys[16] = {};
  tbx_read_key_states(keys);
  return (keys[space->key_code / 8] >> (space->key_code % 8)) & 1;
}

UINT_PTR& brush_timer() {
  static UINT_PTR id = 0;
  return id;
}

void brush_timer_fired(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (brush_timer() == id) brush_timer() = 0;
  CTool* tool = tool_stack().current();
  if (view_is_busy() || !tool || !tool->IsBrushTool()) return;
  view_cursor_update(current_edit_area());
}

}  // namespace

bool view_is_busy() {
  CTool* tool = tool_stack().current();
  return pickup_active() || (tool && tool->tracking());
}

void view_cursor_update(BrslEditArea* area) {
  if (!area || !area->GetCanvas() || !area->GetToolboxWindow()) return;
  CTool* tool = tool_stack().current();
  DocMousePoint point = DocMousePoint::FromPointer(area->GetDocWindow());
  if (!point.usable()) point = DocMousePoint(nullptr);
  const ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  if (!tbx_point_in_rect(at, &area->ViewRect())) {
    if (tool) tool->HideFeedback(area, true);
    set_cursor_by_id(kPlainPointerCursorId, 0);
    return;
  }
  if (view_is_busy() || current_tool_id() == Vantyr::Brisal::Tools::kTextTool) return;
  if (space_held()) {
    const uint32_t m = point.modifiers;
    if (m & kCtrl) {
      set_cursor_by_id((m & kAlt) ? kZoomOutCursor : kZoomInCursor, 0);
      return;
    }
    if (m & kAlt) {
      set_cursor_by_id(kRotateCursor, 0);
      return;
    }
    if (tool_stack().push_tool(Vantyr::Brisal::Tools::kHandTool)) tool_stack().current()->AdjustCursor(point);
    return;
  }
  tool_stack().pop_tool();
  if (CTool* current = tool_stack().current(); current && point.usable()) current->AdjustCursor(point);
}

void edit_area_tool_changed(BrslEditArea* area) {
  if (!area) return;
  if (brush_timer()) KillTimer(nullptr, brush_timer());
  brush_timer() = SetTimer(nullptr, 0, kBrushTimerMilliseconds, brush_timer_fired);
}

ShortPoint press_window_point(const DocMousePoint& point) {
  return ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
}

ShortRect rect_between(ShortPoint a, ShortPoint b) {
  return ShortRect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

ShortPoint follow_view_drag(DocMousePoint& point, const std::function<void(ShortPoint, bool)>& step) {
  ShortPoint at = press_window_point(point);
  if (!point.port) return at;
  int16_t state = 0;
  do {
    wait_for_mouse_change(&point.port->port, &at, &state);
    if (step) step(at, state == kMouseReleased);
  } while (state != kMouseReleased);
  return at;
}
