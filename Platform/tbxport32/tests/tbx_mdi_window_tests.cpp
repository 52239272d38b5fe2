// Document windows of an MDI program: children of the MDI client with the window system's own
// frame, whose ports draw straight into the window's pixels on screen, over its child windows.
#include <chrono>

#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window_fixture.h"
#include "TbxInitRecord.h"
#include "user_session.h"
#include "win32_user.h"

namespace {

LRESULT frame_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class MdiWindowTest : public TbxDesktopTest {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = frame_proc;
      wc.lpszClassName = "TbxMdiTestFrame";
      registered = RegisterClassA(&wc) != 0;
    }
    frame_ = CreateWindowExA(0, "TbxMdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                             nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 0};
    RECT cr{};
    GetClientRect(frame_, &cr);
    client_ = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                              0, cr.right, cr.bottom, frame_, nullptr, nullptr, &ccs);
    ShowWindow(frame_, SW_SHOW);
    init_ = TbxInitRecord{};
    init_.mainWindow = frame_;
    init_.clientWindow = client_;
    init_.optionFlags = kTbxInitOptionMdi;
    ASSERT_TRUE(tbx_init_layer(&init_));
  }
  void TearDown() override {
    TbxDesktopTest::TearDown();
    init_.clientWindow = nullptr;
    init_.optionFlags = 0;
    DestroyWindow(frame_);
  }
  // The screen point of a port's local point.
  static POINT on_screen(TbxWindowRecord* w, int16_t h, int16_t v) {
    POINT p{h, v};
    ClientToScreen(tbx_get_native_window(w), &p);
    return p;
  }

  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  static inline TbxInitRecord init_;
};

TEST_F(MdiWindowTest, ADocumentWindowIsAChildOfTheClientWithANativeFrame) {
  TbxWindowRecord* w = window(100, 120, 200, 150);
  ASSERT_NE(w, nullptr);
  HWND native = tbx_get_native_window(w);
  EXPECT_EQ(GetParent(native), client_);
  EXPECT_TRUE(GetWindowLongA(native, GWL_EXSTYLE) & WS_EX_MDICHILD);
  // The port is the client area, where the bounds asked for it.
  EXPECT_EQ(w->port.portRect.right, 200);
  EXPECT_EQ(w->port.portRect.bottom, 150);
  POINT origin{0, 0};
  ClientToScreen(native, &origin);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 120);
  EXPECT_EQ(w->port.globalOriginH, 100);
  // Its structure is the native window, title bar included.
  TbxWindowRecord* found = nullptr;
  EXPECT_EQ(tbx_window_at_point(ShortPoint{130, 150}, &found), kTbxInContent);
  EXPECT_EQ(found, w);
  EXPECT_EQ(tbx_window_at_point(ShortPoint{115, 150}, &found), kTbxInDrag);
}

TEST_F(MdiWindowTest, ThePortDrawsIntoTheWindowOverItsChildren) {
  TbxWindowRecord* w = window(100, 100, 200, 150);
  HWND native = tbx_get_native_window(w);
  // A child window over the port's top-left quarter paints itself green.
  WNDCLASSA wc{};
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = "TbxMdiTestChild";
  RegisterClassA(&wc);
  HWND child =
      CreateWindowExA(0, "TbxMdiTestChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 75, native, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  desktop.run_until_idle();
  HDC dc = GetDC(child);
  RECT all{0, 0, 100, 75};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(child, dc);
  // An exclusive-or frame drawn through the port lands on the child's pixels, and drawing it
  // again takes it away.
  tbx_set_current_port(&w->port);
  tbx_set_pen_mode(kTbxPatXor);
  ShortRect r{10, 10, 40, 60};
  tbx_frame_rect(&r);
  tbx::present_window(w);
  EXPECT_EQ(desktop.screen_pixel(on_screen(w, 10, 20)) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_EQ(desktop.screen_pixel(on_screen(w, 30, 20)) & 0xFFFFFF, 0x00FF00u);
  tbx_frame_rect(&r);
  tbx::present_window(w);
  EXPECT_EQ(desktop.screen_pixel(on_screen(w, 10, 20)) & 0xFFFFFF, 0x00FF00u);
  tbx_set_pen_mode(kTbxPatCopy);
}

TEST_F(MdiWindowTest, WaitingForInputPresentsTheWindowOnlyAfterItWasDrawnInto) {
  TbxWindowRecord* w = window(100, 100, 200, 150);
  ASSERT_NE(w, nullptr);
  desktop.run_until_idle();
  tbx_set_current_port(&w->port);
  // The document window's pixels are the frame's: every present of it is one of the frame's
  // surface, with the frame's layered windows composed over it.
  const plat::SurfaceId frame = plat::surface_of_window(frame_);
  auto presents = [&] { return desktop.backend().surface_state(frame)->presents; };
  // The program's idle loop: a wait for input that ends without any, time and again.
  auto wait_idle = [&](int times) {
    for (int i = 0; i < times; ++i) {
      desktop.clock().advance(std::chrono::milliseconds(20));
      next(2);
    }
  };
  wait_idle(2);  // whatever showing the window left to present
  const int shown = presents();
  wait_idle(10);
  EXPECT_EQ(presents(), shown) << "an idle wait presented a window nothing had drawn into";
  // Drawn through the port, the next waits show it, and then present nothing again.
  const POINT at = on_screen(w, 20, 20);
  const uint32_t before = desktop.screen_pixel(at) & 0xFFFFFF;
  ShortRect r{10, 10, 40, 60};
  tbx_invert_rect(&r);
  wait_idle(2);
  EXPECT_GT(presents(), shown);
  EXPECT_EQ(desktop.screen_pixel(at) & 0xFFFFFF, ~before & 0xFFFFFF);
  const int drawn = presents();
  wait_idle(10);
  EXPECT_EQ(presents(), drawn);
}

TEST_F(MdiWindowTest, TheLayerFollowsTheWindowSystemsOrderAndPlaces) {
  TbxWindowRecord* a = window(50, 50, 100, 80);
  TbxWindowRecord* b = window(80, 80, 100, 80);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(tbx_front_window(), b);
  // Brought to the top by the window system, moved and sized there.
  HWND na = tbx_get_native_window(a);
  BringWindowToTop(na);
  SetWindowPos(na, nullptr, 200, 10, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE);
  tbx_windows_changed(1);
  EXPECT_EQ(tbx_front_window(), a);
  EXPECT_EQ(a->nextWindow, b);
  RECT cr{};
  GetClientRect(na, &cr);
  EXPECT_EQ(a->port.portRect.right, cr.right);
  EXPECT_EQ(a->port.portRect.bottom, cr.bottom);
  POINT o{0, 0};
  ClientToScreen(na, &o);
  EXPECT_EQ(a->port.globalOriginH, o.x);
  EXPECT_EQ(a->port.globalOriginV, o.y);
  // Moving and sizing through the layer moves the native window.
  tbx_move_window(b, 300, 300, false);
  POINT ob{0, 0};
  ClientToScreen(tbx_get_native_window(b), &ob);
  EXPECT_EQ(ob.x, 300);
  EXPECT_EQ(ob.y, 300);
  tbx_size_window(b, 120, 90, false);
  RECT bc{};
  GetClientRect(tbx_get_native_window(b), &bc);
  EXPECT_EQ(bc.right, 120);
  EXPECT_EQ(bc.bottom, 90);
}

TEST_F(MdiWindowTest, SelectingActivatesTheChildAndDisposingHandsTheActivationOn) {
  TbxWindowRecord* a = window(50, 50, 100, 80);
  TbxWindowRecord* b = window(80, 80, 100, 80);
  tbx_select_window(a);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0)), tbx_get_native_window(a));
  EXPECT_EQ(tbx_front_window(), a);
  HWND nb = tbx_get_native_window(b);
  tbx_dispose_window(a);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0)), nb);
  EXPECT_EQ(tbx_front_window(), b);
}

TEST_F(MdiWindowTest, AnInvisibleDocumentWindowStaysHiddenUntilShown) {
  TbxWindowRecord* w = window(50, 50, 100, 80, kTbxInFront, false);
  EXPECT_FALSE(IsWindowVisible(tbx_get_native_window(w)));
  tbx_show_window(w);
  EXPECT_TRUE(IsWindowVisible(tbx_get_native_window(w)));
}

}  // namespace
