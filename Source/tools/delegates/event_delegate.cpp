/*
 * Ties a delegate to one view and handles space-bar clicks for it. Attach and the destructor keep
 * the view's delegate pointer in step with the object's lifetime, while HandleSpaceBar zooms or
 * drags and then returns drawing to the owner's port.
 */
#include "tools/delegates/event_delegate.h"

#include <algorithm>

#include "tbx_event.h"
#include "tbx_event_keys.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "tools/tool_stack.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/view_zoom.h"

using Vantyr::Brisal::Tools::DocMousePoint;

bool space_bar_held() {
  const tbx::KeyTableEntry* space = tbx::key_entry_of_virtual_key(VK_SPACE);
  if (!space) return false;
  uint8_t keys[16] = {};
  tbx_read_key_states(keys);
  // One bit per key, lowest first: key code 49 is byte 6, bit 1.
  return (keys[space->key_code / 8] >> (space->key_code % 8)) & 1;
}

IEventDelegate::~IEventDelegate() {
  // The view is cleared only if it still points here, since a later delegate may have replaced
  // this one.
  if (view && view->GetDelegate() == this) view->SetDelegate(nullptr);
}

void IEventDelegate::Attach(BrslEditArea* area, TbxWindowRecord* window) {
  // The view it leaves would otherwise keep handing presses to a delegate that may be gone.
  if (view && view != area && view->GetDelegate() == this) view->SetDelegate(nullptr);
  view = area;
  owner_window = window;
  if (area) area->SetDelegate(this);
}

bool IEventDelegate::HandleSpaceBar(DocMousePoint& point) {
  if (!space_bar_held()) return false;
  const bool ctrl = (point.modifiers & kTbxCmdKey) != 0;
  const bool alt = (point.modifiers & kTbxOptionKey) != 0;
  BrslEditArea* area = point.view ? point.view : view;
  if (ctrl && area) {
    const int32_t zoom = area->Zoom();
    const int32_t centre[2] = {point.doc_h, point.doc_v};
    if (alt && zoom > kDelegateSmallestZoom) {
      set_view_zoom(std::max(static_cast<int32_t>(static_cast<int64_t>(zoom) * 9 / 10), kDelegateSmallestZoom), area, false, centre);
      area->RefreshView();
    } else if (!alt && zoom < kDelegateLargestZoom) {
      // From 1.0, 65536 becomes 72817, and Alt's step gives 58982. The result is capped at 16.0,
      // where the test above stops further zooming.
      set_view_zoom(std::min(static_cast<int32_t>(static_cast<int64_t>(zoom) * 10 / 9), 16 << 16), area, false, centre);
      area->RefreshView();
    }
  } else if (!ctrl) {
    // The pop belongs to a successful push, otherwise it would remove a tool that was not pushed
    // here.
    if (tool_stack().push_tool(Vantyr::Brisal::Tools::kHandTool)) {
      tool_stack().current()->TrackDrag(point);
      tool_stack().pop_tool();
    }
  }
  RestoreOwnerPort();
  // True even at a zoom limit, so the click is still used up.
  return true;
}

void IEventDelegate::RestoreOwnerPort() {
  if (owner_window) tbx_set_current_port(&owner_window->port);
}
