/*
 * Routes a window's messages to an object by way of two window slots: user data finds the helper,
 * and the procedure slot leads to SubclassWindowProc. The user-data slot holds a bare pointer, so
 * Unsubclass has to run before the helper is destroyed, and nothing else may use that slot
 * meanwhile.
 */
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

// The form must match the window: the mismatched one may return a procedure as a special handle,
// and the address comparison in Unsubclass would then fail.
LONG_PTR get_slot(HWND window, int index) {
  return IsWindowUnicode(window) ? GetWindowLongPtrW(window, index) : GetWindowLongPtrA(window, index);
}

LONG_PTR set_slot(HWND window, int index, LONG_PTR value) {
  return IsWindowUnicode(window) ? SetWindowLongPtrW(window, index, value) : SetWindowLongPtrA(window, index, value);
}

}  // namespace

WNDPROC SubclassHelper::Subclass(HWND window) {
  // The slot holds this sub-object's address, which is what the shared procedure calls.
  set_slot(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  savedProcedure_ = reinterpret_cast<WNDPROC>(set_slot(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWindowProc)));
  return savedProcedure_;
}

void SubclassHelper::Unsubclass(HWND window) {
  if (get_slot(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) set_slot(window, GWLP_USERDATA, 0);
  if (get_slot(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassWindowProc))
    set_slot(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProcedure_));
}

LRESULT CALLBACK SubclassWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool unicode = IsWindowUnicode(window);
  auto* helper = reinterpret_cast<SubclassHelper*>(get_slot(window, GWLP_USERDATA));
  if (!helper) {
    // The slot was cleared while another procedure chained on top still calls this one.
    return unicode ? DefWindowProcW(window, message, wparam, lparam) : DefWindowProcA(window, message, wparam, lparam);
  }
  LRESULT result = -1;
  if (helper->HandleMessage(window, message, wparam, lparam, &result)) return result;
  // The saved procedure may be such a handle too, which only CallWindowProc can resolve.
  return unicode ? CallWindowProcW(helper->savedProcedure_, window, message, wparam, lparam)
                 : CallWindowProcA(helper->savedProcedure_, window, message, wparam, lparam);
}

}  // namespace Vantyr::Brisal::Framework::Win
