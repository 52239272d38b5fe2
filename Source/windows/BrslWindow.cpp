#include "windows/BrslWindow.h"

#include "TbxWindowRecord.h"

namespace {

LongRect port_rect_of(TbxWindowRecord* window) {
  if (!window) return LongRect{};
  const ShortRect& r = window->port.portRect;
  return LongRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

BrslWindow::BrslWindow(TbxWindowRecord* window) : BrslView(port_rect_of(window)), window_(window) {}
