// A document window bound to the native window of its Toolbox window: repaint requests become
// repaints of that window.
#pragma once

#include "win32_types.h"
#include "windows/BrslDocWindow.h"

class BrslWinDocWindow : public BrslDocWindow {
 public:
  // The document window of a canvas over its Toolbox window; the canvas keeps it as its window.
  BrslWinDocWindow(TbxWindowRecord* window, canvas* c, bool brush_creator);
  HWND GetNativeWindow() const { return native_; }

  int32_t InvalidateRect(const LongRect& rect) override;
  int32_t Invalidate() override;

 private:
  HWND native_;
};
