// A headless desktop per test, with a recording window class.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "clock.h"
#include "headless/headless_backend.h"
#include "user_session.h"
#include "win32_user.h"

namespace user_test {

struct Call {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// Every message the recording procedure sees, in order; handlers may answer some.
struct Recorder {
  std::vector<Call> calls;
  std::map<UINT, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>> handlers;

  std::vector<UINT> messages(HWND h = nullptr) const {
    std::vector<UINT> out;
    for (auto& c : calls)
      if (!h || c.hwnd == h) out.push_back(c.msg);
    return out;
  }
  // The messages of `h` restricted to the listed ones, in order.
  std::vector<UINT> only(std::initializer_list<UINT> which, HWND h = nullptr) const {
    std::vector<UINT> out;
    for (auto& c : calls) {
      if (h && c.hwnd != h) continue;
      for (UINT w : which)
        if (c.msg == w) out.push_back(c.msg);
    }
    return out;
  }
  int count(UINT msg, HWND h = nullptr) const {
    int n = 0;
    for (auto& c : calls) n += (c.msg == msg && (!h || c.hwnd == h));
    return n;
  }
  const Call* last(UINT msg, HWND h = nullptr) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->msg == msg && (!h || it->hwnd == h)) return &*it;
    return nullptr;
  }
};

Recorder& recorder();
LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A class with the recording procedure; the name is unique per style.
  const char* recording_class(UINT style = 0, HBRUSH background = nullptr, int extra = 0);
  HWND top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0, UINT cls_style = 0);
  HWND child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, UINT cls_style = 0);

  // Input through the backend's script, at the current time (or later).
  void pointer(plat::PointerEvent::Type type, POINT screen, plat::PointerButton b = plat::PointerButton::None,
               uint64_t delay = 0);
  void click(POINT screen, uint64_t delay = 0);
  void key(UINT vk, bool down, wchar_t ch = 0, uint64_t delay = 0);
  // Pumps every message that waits, including script events due now.
  void pump();
  // Advances virtual time and pumps.
  void advance(uint64_t ms);

  plat::headless::HeadlessBackend* hb = nullptr;
};

}  // namespace user_test

using PointerEventType = plat::PointerEvent::Type;
