/*
 * Replaces a window's procedure with a static one that records each message and then calls the
 * procedure it replaced. A window procedure is given no object pointer, so a static map from
 * window to spy links the two: the constructor adds the entry, forward() looks it up, and the
 * destructor removes it and puts the old procedure back. The sequence checks search the recorded
 * list.
 */
#include "message_spy.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "win32_user.h"

namespace plat::test {

namespace {
// The spies by window; the interface thread alone calls window procedures.
std::map<HWND, MessageSpy*>& spies() {
  static std::map<HWND, MessageSpy*> m;
  return m;
}
}  // namespace

MessageSpy::MessageSpy(HWND hwnd) : hwnd_(hwnd), unicode_(IsWindowUnicode(hwnd) != FALSE) {
  // Subclassing through the window's own character set keeps its string conversions as they are.
  LONG_PTR old = unicode_ ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&spy_proc_w))
                          : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&spy_proc_a));
  original_ = reinterpret_cast<WNDPROC>(old);
  // With no old procedure to call there is no entry, and the destructor then has nothing to undo.
  if (original_) spies()[hwnd] = this;
}

MessageSpy::~MessageSpy() {
  auto it = spies().find(hwnd_);
  if (it == spies().end() || it->second != this) return;
  spies().erase(it);
  // The window may be gone before its spy; then only the map entry is removed.
  if (IsWindow(hwnd_)) {
    if (unicode_)
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    else
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }
}

LRESULT MessageSpy::forward(bool unicode, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto it = spies().find(hwnd);
  if (it == spies().end()) return unicode ? DefWindowProcW(hwnd, msg, wparam, lparam)
                                          : DefWindowProcA(hwnd, msg, wparam, lparam);
  MessageSpy* spy = it->second;
  // Recorded before the call, so messages the procedure sends while handling this one are listed
  // after it.
  spy->received_.push_back(SpiedMessage{msg, wparam, lparam});
  WNDPROC original = spy->original_;
  return unicode ? CallWindowProcW(original, hwnd, msg, wparam, lparam)
                 : CallWindowProcA(original, hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK MessageSpy::spy_proc_a(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return forward(false, hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK MessageSpy::spy_proc_w(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return forward(true, hwnd, msg, wparam, lparam);
}

std::vector<UINT> MessageSpy::messages() const {
  std::vector<UINT> v;
  for (const SpiedMessage& m : received_) v.push_back(m.message);
  return v;
}

// One pass with a cursor into the wanted list: for {A, B} against A X B it moves at A, waits at X
// and ends at B. A message wanted twice must arrive twice, and an empty list always passes.
bool MessageSpy::saw_sequence(std::initializer_list<UINT> sequence) const {
  auto want = sequence.begin();
  for (const SpiedMessage& m : received_)
    if (want != sequence.end() && m.message == *want) ++want;
  return want == sequence.end();
}

void MessageSpy::expect_sequence(std::initializer_list<UINT> sequence) const {
  if (saw_sequence(sequence)) return;
  std::ostringstream os;
  os << std::hex << "expected in order:";
  for (UINT m : sequence) os << " 0x" << m;
  os << "\nreceived:";
  for (const SpiedMessage& m : received_) os << " 0x" << m.message;
  ADD_FAILURE() << os.str();
}

}  // namespace plat::test
