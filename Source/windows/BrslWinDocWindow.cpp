#include "windows/BrslWinDocWindow.h"

#include "document/tree/canvas.h"
#include "tbx_window.h"
#include "win32_user.h"

BrslWinDocWindow::BrslWinDocWindow(TbxWindowRecord* window, canvas* c, bool brush_creator)
    : BrslDocWindow(window), native_(window ? tbx_get_native_window(window) : nullptr) {
  if (c) {
    c->window = this;
    c->port = window;
  }
  CreateControls(c, brush_creator);
}

int32_t BrslWinDocWindow::InvalidateRect(const LongRect& rect) {
  if (!native_) return 0;
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return ::InvalidateRect(native_, &r, FALSE);
}

int32_t BrslWinDocWindow::Invalidate() { return InvalidateRect(rect_); }
