// The pointer's path on an X server of its own: while the window's thread is held, the pointer
// moves with XTest; once the thread reads its input again, the moves come folded into one
// message and the path gives every point the pointer passed through, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "win32_user.h"
#include "x_server_fixture.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool

namespace {

using namespace std::chrono_literals;

const std::vector<POINT> kZigzag{{40, 40}, {70, 90}, {100, 40}, {130, 90}, {160, 40}, {190, 90}};

struct Seen {
  int moves = 0;                   // WM_MOUSEMOVE messages handled
  std::vector<POINT> path;          // the points the path gave, oldest first
  MOUSEMOVEPOINT last{};            // the last point taken
  bool pressed = false;
};
Seen g_seen;
Display* g_hand = nullptr;

void take_path_up_to(const MOUSEMOVEPOINT& here) {
  std::vector<MOUSEMOVEPOINT> got(256);
  const int n = GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &here, got.data(), 256, GMMP_USE_DISPLAY_POINTS);
  int i = 1;
  while (i < n && !(got[i].x == g_seen.last.x && got[i].y == g_seen.last.y && got[i].time == g_seen.last.time)) ++i;
  // The release is on the path too, where the last move left the pointer.
  if (i < n)
    for (int k = i - 1; k >= 0; --k)
      if (g_seen.path.empty() || g_seen.path.back().x != got[k].x || g_seen.path.back().y != got[k].y)
        g_seen.path.push_back(POINT{got[k].x, got[k].y});
  g_seen.last = here;
}

LRESULT CALLBACK held_while_moving(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_LBUTTONDOWN && !g_seen.pressed) {
    g_seen.pressed = true;
    const DWORD pos = GetMessagePos();
    g_seen.last = MOUSEMOVEPOINT{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos)),
                                 static_cast<DWORD>(GetMessageTime()), 0};
    // The thread is busy for a while: the zig-zag is drawn meanwhile.
    for (POINT p : kZigzag) {
      XTestFakeMotionEvent(g_hand, DefaultScreen(g_hand), p.x, p.y, 0);
      XFlush(g_hand);
      std::this_thread::sleep_for(20ms);
    }
    XTestFakeButtonEvent(g_hand, 1, False, 0);
    XFlush(g_hand);
    std::this_thread::sleep_for(300ms);
    return 0;
  }
  if (msg == WM_MOUSEMOVE && g_seen.pressed) {
    ++g_seen.moves;
    const DWORD pos = GetMessagePos();
    take_path_up_to(MOUSEMOVEPOINT{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos)),
                                   static_cast<DWORD>(GetMessageTime()), 0});
    return 0;
  }
  if (msg == WM_LBUTTONUP && g_seen.pressed) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, msg, w, l);
}

class PointerPathX11 : public user_test::OnOwnXServer {};

TEST_F(PointerPathX11, MovesMadeWhileTheThreadWasHeldAreAllOnThePathInOrder) {
  if (IsSkipped() || HasFatalFailure()) return;
  g_hand = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(g_hand, nullptr);
  g_seen = Seen{};
  WNDCLASSW wc{};
  wc.lpfnWndProc = held_while_moving;
  wc.lpszClassName = L"PointerPathX11";
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, L"PointerPathX11", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  std::thread user([] {
    std::this_thread::sleep_for(300ms);  // the window is up
    XTestFakeMotionEvent(g_hand, DefaultScreen(g_hand), 20, 20, 0);
    XFlush(g_hand);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(g_hand, 1, True, 0);
    XFlush(g_hand);
  });
  const UINT_PTR timer = SetTimer(owner, 1, 5000, nullptr);
  MSG m{};
  while (GetMessageW(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER && m.wParam == timer) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  KillTimer(owner, timer);
  user.join();
  DestroyWindow(owner);
  XCloseDisplay(g_hand);
  g_hand = nullptr;
  ASSERT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << "the release never came";
  EXPECT_LT(g_seen.moves, static_cast<int>(kZigzag.size()));  // the moves came folded
  ASSERT_EQ(g_seen.path.size(), kZigzag.size());
  for (size_t i = 0; i < kZigzag.size(); ++i) {
    EXPECT_EQ(g_seen.path[i].x, kZigzag[i].x) << i;
    EXPECT_EQ(g_seen.path[i].y, kZigzag[i].y) << i;
  }
}

}  // namespace
