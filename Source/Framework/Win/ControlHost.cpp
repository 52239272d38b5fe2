#include "Framework/Win/ControlHost.h"

#include "Framework/Dialog.h"
#include "QZPlatform.h"

namespace Vantyr::Brisal::Framework::Win {

ControlHost::~ControlHost() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

HWND ControlHost::Create(IHostedControl* control, HWND parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  hosted_ = control;
  window_ = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_TRANSPARENT, "Static", nullptr, WS_CHILD | WS_VISIBLE, x, y,
                            width, height, parent, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
  if (!window_) return nullptr;
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  savedProcedure_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlHostWindowProc)));
  return window_;
}

LRESULT CALLBACK ControlHostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* host = reinterpret_cast<ControlHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!host) return DefWindowProcA(window, message, wparam, lparam);
  if (host->hosted_) {
    LRESULT result = 0;
    if (host->hosted_->HandleHostMessage(message, wparam, lparam, &result)) return result;
  }
  if (message == WM_PAINT) {
    // Nothing is drawn: the host stays transparent.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_COMMAND) {
    if (auto* object = dynamic_cast<Object*>(host->hosted_)) {
      std::wstring tip;
      object->GetToolTip(tip);
      if (!tip.empty()) object->GetTooltipControl()->Rebuild(object);
    }
  }
  return CallWindowProcA(host->savedProcedure_, window, message, wparam, lparam);
}

SIZE MeasureText(HWND window, const std::wstring& text) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = GetDC(window);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return size;
}

}  // namespace Vantyr::Brisal::Framework::Win

bool DialogMembership::IsInsideDialog() {
  using Vantyr::Brisal::Framework::Dialog;
  if (computed_) return inDialog_ != 0;
  for (auto* up = object_ ? object_->GetParent() : nullptr; up; up = up->GetParent()) {
    if (dynamic_cast<Dialog*>(up)) {
      inDialog_ = 1;
      break;
    }
  }
  computed_ = 1;
  return inDialog_ != 0;
}
