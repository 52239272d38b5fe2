#include "branding/welcome_window.h"

#include <cwchar>

#include "app/files/preferences.h"
#include "branding/window_class.h"
#include "commands/menu_state.h"
#include "gdi.h"
#include "user_constants.h"
#include "win32_module.h"
#include "win32_user.h"

namespace {

CWelcomeDialog*& current() {
  static CWelcomeDialog* window = nullptr;
  return window;
}

constexpr const wchar_t* kTitles[] = {L"Welcome to Brisal", L"About Brisal"};
constexpr int kMargin = 24;

bool alt_held() { return GetAsyncKeyState(VK_MENU) < 0; }

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  SetBkMode(dc, TRANSPARENT);
  if (CWelcomeDialog* w = current(); w && w->Window() == hwnd) {
    const wchar_t* title = kTitles[w->Mode() == kAboutMode ? 1 : 0];
    TextOutW(dc, kMargin, kMargin, title, static_cast<int>(std::wcslen(title)));
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK welcome_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE || wparam == VK_CANCEL) PostMessageW(hwnd, kWelcomeCloseMessage, 0, 0);
      return 0;
    case WM_LBUTTONUP:
      PostMessageW(hwnd, kWelcomeCloseMessage, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (CWelcomeDialog* w = current(); w && w->Window() == hwnd) w->WindowDestroyed();
      return 0;
    case kWelcomeCloseMessage:
      close_welcome_window();
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

CWelcomeDialog::CWelcomeDialog(int16_t mode) : mode_(mode) { disable_main_menus(true); }

CWelcomeDialog::~CWelcomeDialog() {
  if (window_) DestroyWindow(window_);
}

bool CWelcomeDialog::Run(bool modal) {
  if (!register_branding_class(kWelcomeWindowClass, welcome_proc)) return false;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWelcomeWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kWelcomeHeight) / 2;
  window_ = CreateWindowExW(0, kWelcomeWindowClass, kTitles[mode_ == kAboutMode ? 1 : 0], WS_POPUP | WS_VISIBLE, x,
                            y, kWelcomeWidth, kWelcomeHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  UpdateWindow(window_);
  SetFocus(window_);
  if (!modal) return true;
  // The loop ends when the window is gone; the window's own close deletes this object.
  const HWND window = window_;
  MSG message;
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

CWelcomeDialog* welcome_window() { return current(); }

void show_welcome_window(int16_t mode, bool modal) {
  if (current()) return;
  current() = new CWelcomeDialog(mode);
  if (!current()->Run(modal)) {
    close_welcome_window();
    return;
  }
  // A modal window is gone by now; one that was destroyed without its close message still
  // holds the menus until it is deleted.
  if (modal && current() && !IsWindow(current()->Window())) close_welcome_window();
}

bool close_welcome_window() {
  CWelcomeDialog* window = current();
  if (!window) return false;
  if (alt_held()) preference_record().show_welcome = 0;
  disable_main_menus(false);
  current() = nullptr;
  delete window;
  return true;
}
