#include "Framework/Win/WinElement.h"

#include "Framework/Object.h"
#include "Framework/Win/IWinObject.h"
#include "QZPlatform.h"
#include "gdi.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

HWND parent_window_of(IFrameworkObject* element) {
  for (IFrameworkObject* up = element ? element->GetParent() : nullptr; up; up = up->GetParent())
    if (auto* window = dynamic_cast<IWinObject*>(up))
      if (HWND handle = window->GetHandle()) return handle;
  return nullptr;
}

namespace {

int32_t given(int32_t value) { return value == unset ? 0 : value; }

}  // namespace

HWND create_native_control(Object* element, ControlHost* host, IHostedControl* hosted, const NativeControl& control,
                           int32_t x, int32_t y) {
  HWND parent = parent_window_of(element);
  if (!parent) return nullptr;
  const int32_t w = given(element->width);
  const int32_t h = given(element->height);
  HWND container = parent;
  int32_t cx = given(x);
  int32_t cy = given(y);
  if (host) {
    container = host->Create(hosted, parent, cx, cy, w, h);
    if (!container) return nullptr;
    cx = cy = 0;
  }
  HWND window = CreateWindowExW(control.extendedStyle, control.windowClass, element->caption.c_str(), control.style, cx,
                                cy, w, h, container, reinterpret_cast<HMENU>(static_cast<intptr_t>(control.controlId)),
                                TWIN_QZGlobals::ghInstance, nullptr);
  if (window && control.defaultFont)
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return window;
}

void place_element_windows(Object* element, HWND outer, HWND hosted_control, bool size_given) {
  if (!outer) return;
  int32_t px = 0;
  int32_t py = 0;
  element->GetWindowPosition(px, py);
  const UINT flags = SWP_NOZORDER | (size_given ? 0 : SWP_NOSIZE);
  const int32_t w = given(element->width);
  const int32_t h = given(element->height);
  SetWindowPos(outer, nullptr, px, py, w, h, flags);
  if (hosted_control) SetWindowPos(hosted_control, nullptr, 0, 0, w, h, flags);
}

void show_element_window(HWND window, bool shown) {
  if (window) ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

void return_focus_to_main_frame(bool retain, ::DialogMembership& in_dialog) {
  if (retain || in_dialog.IsInsideDialog()) return;
  if (TWIN_QZGlobals::ghMainFrame) SetFocus(TWIN_QZGlobals::ghMainFrame);
}

}  // namespace Vantyr::Brisal::Framework::Win

namespace Vantyr::Brisal::Framework::Win {

int32_t list_item_of_entry(const std::vector<std::wstring>& entries, int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= entries.size() || entries[static_cast<size_t>(entry)] == kListSeparator)
    return -1;
  int32_t item = 0;
  for (int32_t i = 0; i < entry; ++i)
    if (entries[static_cast<size_t>(i)] != kListSeparator) ++item;
  return item;
}

int32_t list_entry_of_item(const std::vector<std::wstring>& entries, int32_t item) {
  if (item < 0) return -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] != kListSeparator && item-- == 0) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace Vantyr::Brisal::Framework::Win
