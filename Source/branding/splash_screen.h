// The splash screen shown while the program starts: a borderless window in the middle of the
// main monitor with the program's name and two lines of status text. One at a time; it goes
// when the start-up is done or an error is about to be shown.
#pragma once

#include <cstdint>
#include <string>

#include "win32_types.h"

constexpr const wchar_t* kSplashWindowClass = L"BrisalSplash";
constexpr int kSplashWidth = 420;
constexpr int kSplashHeight = 160;

class SplashScreen {
 public:
  explicit SplashScreen(int16_t startup_mode);
  ~SplashScreen();
  SplashScreen(const SplashScreen&) = delete;
  SplashScreen& operator=(const SplashScreen&) = delete;

  HWND Window() const { return window_; }
  int16_t StartupMode() const { return startup_mode_; }
  const std::wstring& FirstLine() const { return first_; }
  const std::wstring& SecondLine() const { return second_; }
  // Shows the texts at once (the run loop is not running yet to repaint later).
  void SetStatusText(const std::wstring& first, const std::wstring& second);
  void Paint();

 private:
  HWND window_ = nullptr;
  int16_t startup_mode_;
  std::wstring first_;
  std::wstring second_;
};

// Creates and shows the splash screen once; a second call keeps the one that is up.
void create_splash_screen(int16_t startup_mode);
// Nothing when no splash screen is up.
void splash_set_status_text(const std::wstring& first, const std::wstring& second);
// Destroys the splash screen when it is up.
void close_splash_screen();
SplashScreen* splash_screen();
