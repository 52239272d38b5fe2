/*
 * Presents a Toolbox window as a view whose rectangle is the port rectangle read at construction,
 * and converts points through that window's port.
 */
#include "windows/BrslWindow.h"

#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"

namespace {

LongRect port_rect_of(TbxWindowRecord* window) {
  ShortRect r;
  if (window) r = window->port.portRect;
  else tbx_set_rect(&r, 0, 0, 0, 0);
  return LongRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

BrslWindow::BrslWindow(TbxWindowRecord* w) : BrslView(port_rect_of(w)), window(w) {}

void BrslWindow::GlobalToLocal(ShortPoint& point) {
  if (!window) return;
  // The conversion call takes only the point, so the port must be current first.
  tbx_set_current_port(&window->port);
  tbx_screen_to_port_point(&point);
}

void BrslWindow::LocalToGlobal(ShortPoint& point) {
  if (!window) return;
  tbx_set_current_port(&window->port);
  tbx_port_to_screen_point(&point);
}
