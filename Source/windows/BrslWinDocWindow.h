// A document window bound to the native window of its Toolbox window (an MDI child of the
// program's frame): it replaces that window's procedure, routes its messages to the document
// window, the controls and the current tool, and supplies the platform parts of the document
// window's operations.
#pragma once

#include "win32_types.h"
#include "ShortRect.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"

class BrslWinDocWindow : public BrslDocWindow {
 public:
  // The document window of a canvas over its Toolbox window; the canvas keeps it as its window.
  // The native window's procedure is replaced and the object kept in its window long 36.
  BrslWinDocWindow(TbxWindowRecord* window, canvas* c, bool brushCreator);
  // The help-tag timer goes with the object.
  ~BrslWinDocWindow() override;

  int32_t InvalidateRect(const LongRect& rect) override;
  int32_t Invalidate() override;
  void Enable(bool enable) override;
  void BringForward() override;
  // Milliseconds.
  double HelpTagDelay() override;
  void Dispose() override;

  HWND GetNativeWindow() const { return native; }

  static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Every move and resize of the window (the user's, the program's, a maximise or an
  // arrangement) passes here, so none of them ends under a docked custom window.
  void KeepClearOfDockedWindows(HWND window, WINDOWPOS& pos);

  HWND native;
  // Set while the window answers its own activation: a document made current that way is not
  // brought back from its icon.
  bool activatingInPlace = false;
};

// How far a maximised document window's frame reaches beyond its client part on each side: the
// part of the frame that lies outside its parent.
ShortRect maximised_frame_inset(HWND window);

// Window long of the native window that holds the object.
constexpr int kDocWindowObjectLong = 36;

// The native window last raised by BringForward; null at start.
HWND& last_raised_document_window();
// The part of the system's wheel delta below one notch, kept for the next message.
int32_t& wheel_remainder();
// Whole notches of a wheel delta, the remainder kept.
int32_t wheel_notches(int32_t delta);
