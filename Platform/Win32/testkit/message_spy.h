// Watching the messages one window's procedure receives, by subclassing it: the spy sees each
// message before the window's own procedure, which then handles it as before.
//
//   d.spy(hwnd).expect_sequence({WM_KILLFOCUS, WM_SETFOCUS});
#pragma once

#include <initializer_list>
#include <vector>

#include "win32_user.h"

namespace plat::test {

struct SpiedMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class MessageSpy {
 public:
  explicit MessageSpy(HWND hwnd);
  ~MessageSpy();
  MessageSpy(const MessageSpy&) = delete;
  MessageSpy& operator=(const MessageSpy&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::vector<SpiedMessage>& received() const { return received_; }
  std::vector<UINT> messages() const;
  // Whether the messages arrived in this order, others possibly in between.
  bool saw_sequence(std::initializer_list<UINT> sequence) const;
  // The same as a test expectation that lists what arrived when it fails.
  void expect_sequence(std::initializer_list<UINT> sequence) const;
  void clear() { received_.clear(); }

 private:
  static LRESULT CALLBACK spy_proc_a(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK spy_proc_w(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT forward(bool unicode, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

  HWND hwnd_;
  bool unicode_;
  WNDPROC original_ = nullptr;
  std::vector<SpiedMessage> received_;
};

}  // namespace plat::test
