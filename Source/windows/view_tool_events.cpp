#include "windows/view_tool_events.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_mouse.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

ShortPoint pointer_in_port(TbxCGrafPort* port) {
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  tbx_set_current_port(saved);
  return at;
}

}  // namespace

void edit_area_tool_changed(BrslEditArea* area) {
  if (area) area->StartHoverTimer();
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
  // The view keeps the pointer until the release, wherever the pointer goes meanwhile: let go
  // over another window's frame, the release would reach no one that ends the drag, and the
  // drag would follow the pointer with the button up until the next click.
  auto* own = dynamic_cast<BrslWinEditArea*>(point.view);
  HWND view_window = own ? own->GetChildWindow() : nullptr;
  const bool captured = view_window && GetCapture() != view_window;
  if (captured) SetCapture(view_window);
  int16_t state = 0;
  do {
    // Measured from the last point handled: a move made while its step drew is not waited for.
    wait_for_mouse_move_from(&point.port->port, &at, &state);
    // The wait reports a release where the pointer was when it began; a last movement that came
    // with the release would be lost.
    if (state == kMouseReleased) at = pointer_in_port(&point.port->port);
    report_pointer_position(point.view, at);
    if (step) step(at, state == kMouseReleased);
  } while (state != kMouseReleased);
  if (captured && GetCapture() == view_window) ReleaseCapture();
  return at;
}
