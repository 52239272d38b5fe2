// The welcome window: the greeting at start-up and the Help menu's welcome (mode 0) and about
// (mode 1) screen. At most one exists; while it is up the main menus are out of use, and a modal
// one runs its own message loop until it is closed (Escape, or a click, closes it). This build
// shows the program's name in a plain pop-up in the middle of the screen: the branded picture and
// the web frames of its pages are not part of it. Interface thread only.
#pragma once

#include <cstdint>

#include "user_constants.h"
#include "win32_types.h"

constexpr const wchar_t* kWelcomeWindowClass = L"BrisalWelcome";
constexpr int kWelcomeWidth = 480;
constexpr int kWelcomeHeight = 320;
constexpr int16_t kWelcomeMode = 0;
constexpr int16_t kAboutMode = 1;
// Posted to the window to close it.
constexpr UINT kWelcomeCloseMessage = WM_USER + 123;

class CWelcomeDialog {
 public:
  // The main menus go out of use for the window's life.
  explicit CWelcomeDialog(int16_t mode);
  ~CWelcomeDialog();
  CWelcomeDialog(const CWelcomeDialog&) = delete;
  CWelcomeDialog& operator=(const CWelcomeDialog&) = delete;

  int16_t Mode() const { return mode_; }
  HWND Window() const { return window_; }
  // Makes and shows the window; modal: runs the message loop until the window is gone. False
  // when the window cannot be made.
  bool Run(bool modal);
  // The window goes (the object stays until close_welcome_window deletes it).
  void WindowDestroyed() { window_ = nullptr; }

 private:
  int16_t mode_;
  HWND window_ = nullptr;
};

CWelcomeDialog* welcome_window();
// Nothing while a welcome window exists. Every caller passes modal true.
void show_welcome_window(int16_t mode, bool modal);
// Deletes the welcome window when there is one and gives the main menus back; true when one
// existed. With Alt held the show-at-start-up preference is cleared first.
bool close_welcome_window();
