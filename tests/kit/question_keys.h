// Answers the program's questions with a key once each is up: while a QuestionKeys lasts, every
// dialog holding one of the named data sources gets the key once, sent from the interface thread's
// idle, which comes inside the dialog's own loop. A key sent on the clock instead comes too early
// when the work before the question takes long, and the question then waits for ever.
//
//   testkit::QuestionKeys cancelling({"Dialog-ProfileMismatch-Selector"}, VK_ESCAPE);
//   ASSERT_TRUE(cancelling.hooked());
//   revert_document(true);
//   EXPECT_EQ(cancelling.answered(), 1);
//
// A question with no data source of its own is named by a test of whether it is up. A toolbox
// dialog hears keys through the window with the focus, as typed keys come, not on the thread:
//
//   testkit::QuestionKeys cancelling([] { return tbx_find_menu(kFontStyleMenu) != nullptr; },
//                                    VK_ESCAPE, testkit::QuestionKeys::kToFocus);
//
// One at a time: the hook is a plain function, so the one in force is kept aside for it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Framework/DataSourceRegistry.h"
#include "kernel_sync.h"
#include "win32_user.h"

namespace testkit {

class QuestionKeys {
 public:
  enum Delivery { kToThread, kToFocus };

  QuestionKeys(std::vector<std::string> sources, WPARAM key)
      : QuestionKeys([names = std::move(sources)] { return any_source_up(names); }, key) {}
  QuestionKeys(std::function<bool()> up, WPARAM key, Delivery delivery = kToThread)
      : up_(std::move(up)), key_(key), delivery_(delivery) {
    current() = this;
    hook_ = SetWindowsHookExW(WH_FOREGROUNDIDLE, on_idle, nullptr, GetCurrentThreadId());
  }
  ~QuestionKeys() {
    if (hook_) UnhookWindowsHookEx(hook_);
    current() = nullptr;
  }
  QuestionKeys(const QuestionKeys&) = delete;
  QuestionKeys& operator=(const QuestionKeys&) = delete;

  bool hooked() const { return hook_ != nullptr; }
  // How many questions have had the key so far.
  int answered() const { return answered_; }

 private:
  static QuestionKeys*& current() {
    static QuestionKeys* keys = nullptr;
    return keys;
  }
  static bool any_source_up(const std::vector<std::string>& sources) {
    for (const std::string& source : sources)
      if (DataSourceRegistry::Instance()->Find(source)) return true;
    return false;
  }
  void post_key() const {
    if (delivery_ == kToThread) {
      PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key_, 0);
      return;
    }
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key_, 0);
    PostMessageW(focus, WM_KEYUP, key_, 0xC0000000);
  }
  static LRESULT CALLBACK on_idle(int code, WPARAM wparam, LPARAM lparam) {
    if (QuestionKeys* keys = current()) {
      const bool up = keys->up_();
      if (up && !keys->sent_) {
        keys->sent_ = true;
        ++keys->answered_;
        keys->post_key();
      }
      if (!up) keys->sent_ = false;  // the next question is another one
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  std::function<bool()> up_;
  WPARAM key_;
  Delivery delivery_;
  HHOOK hook_ = nullptr;
  bool sent_ = false;  // the question now up has had its key
  int answered_ = 0;
};

}  // namespace testkit
