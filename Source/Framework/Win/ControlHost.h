// A transparent child window between a toolkit container's window and one Win32 control: it
// takes the control's notifications (WM_COMMAND) and hands them to the control's object.
#pragma once

#include <string>

#include "Framework/Object.h"
#include "gdi.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

class IHostedControl {
 public:
  // True when the message is handled and result is to be returned.
  virtual bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;

 protected:
  ~IHostedControl() = default;
};

class ControlHost {
 public:
  ControlHost() = default;
  // Destroys the host window (its procedure is not restored: the window is gone).
  virtual ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  virtual HWND GetHandle() { return window_; }
  // Makes the host window (ANSI, the system "Static" class, transparent, a visible child at the
  // rectangle) and routes its messages to the hosted control first.
  HWND Create(IHostedControl* control, HWND parent, int32_t x, int32_t y, int32_t width, int32_t height);

  IHostedControl* Hosted() const { return hosted_; }

 private:
  friend LRESULT CALLBACK ControlHostWindowProc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;
  IHostedControl* hosted_ = nullptr;
  WNDPROC savedProcedure_ = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(-1));
};

LRESULT CALLBACK ControlHostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The size of the text in the window's font (the default interface font when it has none).
SIZE MeasureText(HWND window, const std::wstring& text);
inline SIZE MeasureWindowText(HWND window, const std::wstring& text) { return MeasureText(window, text); }

}  // namespace Vantyr::Brisal::Framework::Win

// Whether a control lies inside a dialog: found once by walking the ancestors, then kept.
class DialogMembership {
 public:
  explicit DialogMembership(Vantyr::Brisal::Framework::Object* object) : object_(object) {}
  bool IsInsideDialog();
  bool IsInDialog() { return IsInsideDialog(); }

 private:
  Vantyr::Brisal::Framework::Object* object_;
  uint8_t computed_ = 0;
  uint8_t inDialog_ = 0;
};
using InDialogCheck = DialogMembership;
