// What the common controls share: their window procedures, their state kept in the window's
// first extra slot, and notifications to the parent.
#pragma once

#include <memory>

#include "win32_comctl.h"

namespace plat::comctl {

LRESULT trackbar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tooltip_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT tab_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void register_classes();

// The state of a control lives behind a pointer in its first window slot.
template <typename T>
T* state(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}
template <typename T>
T* make_state(HWND hwnd) {
  T* s = new T();
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return s;
}
template <typename T>
void drop_state(HWND hwnd) {
  delete state<T>(hwnd);
  SetWindowLongPtrW(hwnd, 0, 0);
}

// WM_NOTIFY to the control's parent with a header filled in; the parent's answer.
LRESULT notify(HWND ctl, UINT code, NMHDR* hdr);
inline LRESULT notify(HWND ctl, UINT code) {
  NMHDR h{};
  return notify(ctl, code, &h);
}
// Whether the window takes notifications in the narrow character set.
bool wants_ansi(HWND to, HWND from);

}  // namespace plat::comctl
