/*
 * Ties views to Win32 child windows, passing visibility, position and repaint requests on to the
 * native window. A document control finds its parent through the top window of its view tree. The
 * custom control makes a static child and replaces its window procedure, which leads clicks and
 * painting back to the object's Click and Paint.
 */
#include "windows/controls/BrslControl.h"

#include "document/tree/FixedPoint.h"
#include "palettes/palette_help_tags.h"
#include "ShortRect.h"
#include "tbx_event.h"
#include "windows/BrslDocWindow.h"
#include "control_constants.h"
#include "win32_user.h"

int32_t BrslControl::Invalidate() {
  if (!native) return 0;
  return ::InvalidateRect(native, nullptr, TRUE);
}

void BrslControl::Show(bool show) {
  ShowWindow(native, show ? SW_SHOW : SW_HIDE);
  BrslView::Show(show);
}

void BrslControl::RectChanged() {
  MoveWindow(native, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void BrslControl::Paint() {}

void BrslControl::Click(DocMousePoint*) {}

void BrslControl::AdjustCursor(DocMousePoint*) {}

// Null when the top of the tree is not a document window; FrameWindow passes that null on.
BrslDocWindow* BrslDocControl::GetDocWindow() { return dynamic_cast<BrslDocWindow*>(GetTopWindow()); }

HWND BrslDocControl::FrameWindow() {
  BrslDocWindow* w = GetDocWindow();
  return w ? w->NativeWindow() : nullptr;
}

void BrslDocCustomControl::Attached() {
  native = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, FrameWindow(), nullptr, nullptr, nullptr);
  if (!native) return;
  // The object is stored before the procedure is replaced, so WindowProc finds it from its first
  // message on.
  SetWindowLongA(native, GWL_USERDATA, this);
  SetWindowLongA(native, GWL_WNDPROC, &BrslDocCustomControl::WindowProc);
}

LRESULT BrslDocCustomControl::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (modal_message_filter(window, message, wparam, lparam)) return 0;
  auto* control = reinterpret_cast<BrslDocCustomControl*>(GetWindowLongA(window, GWL_USERDATA));
  if (!control) return DefWindowProcA(window, message, wparam, lparam);
  // The sliders' and buttons' tracking loops follow the pointer over the control's window.
  if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP)
    tbx_note_mouse_message(window, message, lparam);
  switch (message) {
    case WM_LBUTTONDOWN: {
      DocMousePoint p;
      p.InitForWindow(nullptr);
      p.SetPoint(static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)), true);
      dismiss_palette_tooltip();
      control->Click(&p);
      return 0;
    }
    case WM_PAINT:
      // Windows keeps sending WM_PAINT until the window is validated, and nothing here does that,
      // so it falls to Paint.
      control->Paint();
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

ShortRect rect_from_win32_rect(const LongRect& r) {
  // The two rectangles order their fields differently, and each value is cut to 16 bits.
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

FixedPoint& long_point_to_fixed(const LongPoint& point, FixedPoint& out) {
  // Shifting as unsigned keeps negative values well defined: 3 becomes 0x30000 and -1 becomes
  // -65536. Only the low 16 bits of a coordinate survive.
  out.x = static_cast<int32_t>(static_cast<uint32_t>(point.h) << 16);
  out.y = static_cast<int32_t>(static_cast<uint32_t>(point.v) << 16);
  return out;
}
