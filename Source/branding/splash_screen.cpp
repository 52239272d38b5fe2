#include "branding/splash_screen.h"

#include "branding/window_class.h"
#include "gdi.h"
#include "win32_module.h"
#include "win32_user.h"

namespace {

SplashScreen*& current() {
  static SplashScreen* splash = nullptr;
  return splash;
}

constexpr const wchar_t* kProgramName = L"Brisal";
constexpr int kMargin = 20;
constexpr int kLineHeight = 22;

LRESULT CALLBACK splash_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    if (current() && current()->Window() == hwnd) {
      current()->Paint();
    } else {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void draw_line(HDC dc, int line, const std::wstring& text) {
  if (text.empty()) return;
  TextOutW(dc, kMargin, kMargin + line * kLineHeight, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

SplashScreen::SplashScreen(int16_t startup_mode) : startup_mode_(startup_mode) {
  if (!register_branding_class(kSplashWindowClass, splash_proc)) return;
  int x = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
  window_ = CreateWindowExW(WS_EX_TOPMOST, kSplashWindowClass, kProgramName, WS_POPUP | WS_VISIBLE,
                            x, y, kSplashWidth, kSplashHeight, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_) UpdateWindow(window_);
}

SplashScreen::~SplashScreen() {
  if (window_) DestroyWindow(window_);
}

void SplashScreen::SetStatusText(const std::wstring& first, const std::wstring& second) {
  first_ = first;
  second_ = second;
  if (!window_) return;
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
}

void SplashScreen::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  SetBkMode(dc, TRANSPARENT);
  draw_line(dc, 0, kProgramName);
  draw_line(dc, 3, first_);
  draw_line(dc, 4, second_);
  EndPaint(window_, &ps);
}

void create_splash_screen(int16_t startup_mode) {
  if (!current()) current() = new SplashScreen(startup_mode);
}

void splash_set_status_text(const std::wstring& first, const std::wstring& second) {
  if (current()) current()->SetStatusText(first, second);
}

void close_splash_screen() {
  delete current();
  current() = nullptr;
}

SplashScreen* splash_screen() { return current(); }
