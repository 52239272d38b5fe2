// A pop-up menu that a press opens, on an X server of its own with the pointer moved by XTest:
// a quick click leaves the menu open for the next click, and a press held and dragged onto an
// item chooses the item where it is let go.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "clock.h"
#include "headless/headless_backend.h"
#include "private_x_server.h"
#include "user_session.h"
#include "win32_user.h"
#include "x_server_fixture.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool

namespace {

using namespace std::chrono_literals;

constexpr POINT kPressAt{60, 50};  // on the window, above the menu
constexpr POINT kMenuAt{40, 80};
constexpr UINT kFirst = 71, kSecond = 72;

struct Tracked {
  HMENU menu = nullptr;
  bool opened = false;
  UINT chosen = 0;
};
Tracked g_tracked;

LRESULT CALLBACK press_opens_menu(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_LBUTTONDOWN && !g_tracked.opened) {
    g_tracked.opened = true;
    g_tracked.chosen = static_cast<UINT>(TrackPopupMenuEx(g_tracked.menu, TPM_RETURNCMD, kMenuAt.x, kMenuAt.y, h, nullptr));
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, msg, w, l);
}

class PopupClick : public user_test::OnOwnXServer {
 protected:
  void SetUp() override {
    user_test::OnOwnXServer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    probe_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(probe_, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = press_opens_menu;
    wc.lpszClassName = L"PopupClickOwner";
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, L"PopupClickOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    g_tracked = Tracked{};
    g_tracked.menu = CreatePopupMenu();
    AppendMenuW(g_tracked.menu, MF_STRING, kFirst, L"First");
    AppendMenuW(g_tracked.menu, MF_STRING, kSecond, L"Second");
    row_ = GetSystemMetrics(SM_CYMENU);
  }
  void TearDown() override {
    if (probe_) XCloseDisplay(probe_);
    if (g_tracked.menu) DestroyMenu(g_tracked.menu);
    user_test::OnOwnXServer::TearDown();
  }

  // The middle of the second item, on the screen.
  POINT second_item() const { return POINT{kMenuAt.x + 30, kMenuAt.y + 2 + row_ + row_ / 2}; }

  void move(POINT p) {
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), p.x, p.y, 0);
    XFlush(probe_);
  }
  void button(bool down) {
    XTestFakeButtonEvent(probe_, 1, down ? True : False, 0);
    XFlush(probe_);
  }

  // Runs the owner's messages while `hand` moves the pointer from another thread; answers
  // whether the menu's tracking ended before the time ran out.
  bool run(const std::function<void()>& hand) {
    std::thread user([&] {
      std::this_thread::sleep_for(300ms);  // the window is up
      hand();
    });
    const UINT_PTR timer = SetTimer(owner_, 1, 5000, nullptr);
    bool ended = false;
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0)) {
      if (m.message == WM_TIMER && m.wParam == timer) break;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    ended = m.message == WM_QUIT;
    KillTimer(owner_, timer);
    user.join();
    return ended;
  }

  Display* probe_ = nullptr;
  HWND owner_ = nullptr;
  int row_ = 0;
};

TEST_F(PopupClick, AQuickClickLeavesTheMenuOpenUntilAnItemIsClicked) {
  const bool ended = run([&] {
    move(kPressAt);
    std::this_thread::sleep_for(100ms);
    button(true);
    std::this_thread::sleep_for(150ms);  // the menu is up while the button is still down
    button(false);
    std::this_thread::sleep_for(400ms);
    move(second_item());
    std::this_thread::sleep_for(100ms);
    button(true);
    std::this_thread::sleep_for(50ms);
    button(false);
  });
  ASSERT_TRUE(ended);
  EXPECT_TRUE(g_tracked.opened);
  EXPECT_EQ(g_tracked.chosen, kSecond);
}

TEST_F(PopupClick, AQuickClickThenAClickOutsideChoosesNothing) {
  const bool ended = run([&] {
    move(kPressAt);
    std::this_thread::sleep_for(100ms);
    button(true);
    std::this_thread::sleep_for(150ms);
    button(false);
    std::this_thread::sleep_for(300ms);
    move(POINT{250, 250});
    std::this_thread::sleep_for(100ms);
    button(true);
    std::this_thread::sleep_for(50ms);
    button(false);
  });
  ASSERT_TRUE(ended);
  EXPECT_EQ(g_tracked.chosen, 0u);
}

TEST_F(PopupClick, APressDraggedOntoAnItemChoosesItWhereItIsLetGo) {
  const bool ended = run([&] {
    move(kPressAt);
    std::this_thread::sleep_for(100ms);
    button(true);
    std::this_thread::sleep_for(200ms);
    const POINT to = second_item();
    for (int i = 1; i <= 10; ++i) {
      move(POINT{kPressAt.x + (to.x - kPressAt.x) * i / 10, kPressAt.y + (to.y - kPressAt.y) * i / 10});
      std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(100ms);
    button(false);
  });
  ASSERT_TRUE(ended);
  EXPECT_EQ(g_tracked.chosen, kSecond);
}

}  // namespace
