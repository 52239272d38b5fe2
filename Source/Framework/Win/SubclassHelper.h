// Window subclassing shared by the toolkit's Win32 objects: one window procedure for every
// subclassed window, which offers each message to the object first and hands it on to the
// window's earlier procedure when the object does not take it.
#pragma once

#include "Framework/Win/IWinObject.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

class SubclassHelper : public IWinObject {
 public:
  // Answers one message for the window; true when result is to be returned to the system.
  virtual bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;

  // Puts this helper in the window's user-data slot and the shared procedure in its place,
  // keeping (and returning) the previous procedure. Wide forms for Unicode windows.
  WNDPROC Subclass(HWND window);
  WNDPROC Subclass() { return Subclass(GetHandle()); }
  // Clears the slot when it holds this helper, and puts the saved procedure back when the
  // shared one is installed; each on its own, so a later subclass on top keeps its procedure.
  void Unsubclass(HWND window);

  WNDPROC SavedProcedure() const { return savedProcedure_; }

 private:
  friend LRESULT CALLBACK SubclassWindowProc(HWND, UINT, WPARAM, LPARAM);
  WNDPROC savedProcedure_ = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(-1));
};

LRESULT CALLBACK SubclassWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace Vantyr::Brisal::Framework::Win
