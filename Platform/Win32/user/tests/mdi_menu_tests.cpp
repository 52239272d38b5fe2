// The MDI client, native menus, accelerators and message boxes.
#include <algorithm>
#include <utility>

#include "builtin_module.h"
#include "menu_template.h"
#include "accelerator_table.h"
#include "user_answers.h"
#include "win32_module.h"
#include "user_fixture.h"
#include "user_metrics.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

LRESULT mdi_child_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  recorder().calls.push_back({h, m, w, l});
  auto it = recorder().handlers.find(m);
  if (it != recorder().handlers.end()) return it->second(h, m, w, l);
  return DefMDIChildProcA(h, m, w, l);
}

class MdiTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    frame = top(0, 0, 600, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    RECT r;
    GetClientRect(frame, &r);
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    client = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                             r.right, r.bottom, frame, nullptr, nullptr, &ccs);
    pump();
  }
  HWND create_child(const char* title) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = mdi_child_proc;
      wc.lpszClassName = "Brisal_MdiChild";
      RegisterClassA(&wc);
      registered = true;
    }
    MDICREATESTRUCTA mcs{"Brisal_MdiChild", title, nullptr, 10, 10, 200, 150, 0, 0};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  HWND active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  RECT rect_in_client(HWND h) const {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  HWND frame = nullptr, client = nullptr;
};

TEST_F(MdiTest, CreatedChildrenBecomeActiveAndTellBothSides) {
  ASSERT_NE(client, nullptr);
  HWND a = create_child("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetParent(a), client);
  EXPECT_EQ(GetDlgCtrlID(a), 100);
  EXPECT_EQ(active(), a);
  recorder().calls.clear();
  HWND b = create_child("b");
  EXPECT_EQ(active(), b);
  const Call* off = recorder().last(WM_MDIACTIVATE, a);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->lparam, reinterpret_cast<LPARAM>(b));
  const Call* on = recorder().last(WM_MDIACTIVATE, b);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->wparam, reinterpret_cast<WPARAM>(a));
  recorder().calls.clear();
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(active(), a);
  EXPECT_EQ(recorder().count(WM_CHILDACTIVATE, a), 1);
  EXPECT_EQ(GetWindow(client, GW_CHILD), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(MdiTest, MaximisedChildFillsTheClientAreaAndRestores) {
  HWND a = create_child("a");
  pump();
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), a);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(IsZoomed(a));
  RECT cc, ac;
  GetClientRect(client, &cc);
  GetClientRect(a, &ac);
  EXPECT_EQ(ac.right, cc.right);
  EXPECT_EQ(ac.bottom, cc.bottom);
  POINT origin{0, 0};
  MapWindowPoints(a, client, &origin, 1);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  const Call* size = recorder().last(WM_SIZE, a);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wparam, SIZE_MAXIMIZED);
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_FALSE(IsZoomed(a));
  GetClientRect(a, &ac);
  EXPECT_LT(ac.right, cc.right);
}

// A maximised child that is minimised leaves no child maximised until it is restored: the
// client's resizing, another child's activation and a new child leave it an icon and maximise
// nothing, and the restore maximises it over the client area as it is then.
TEST_F(MdiTest, AMinimisedChildIsNotMaximisedUntilItIsRestored) {
  HWND a = create_child("a");
  HWND b = create_child("b");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  ShowWindow(b, SW_MINIMIZE);
  BOOL maximized = TRUE;
  EXPECT_EQ(active(&maximized), b);
  EXPECT_FALSE(maximized);
  EXPECT_FALSE(IsZoomed(b));
  RECT r;
  GetClientRect(frame, &r);
  MoveWindow(client, 0, 0, r.right - 40, r.bottom - 30, TRUE);
  EXPECT_TRUE(IsIconic(b));
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(active(&maximized), a);
  EXPECT_FALSE(maximized);
  EXPECT_TRUE(IsIconic(b));
  HWND c = create_child("c");
  EXPECT_FALSE(IsZoomed(c));
  ShowWindow(b, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(b));
  RECT cc, bc;
  GetClientRect(client, &cc);
  GetClientRect(b, &bc);
  EXPECT_EQ(bc.right, cc.right);
  EXPECT_EQ(bc.bottom, cc.bottom);
}

// The client's bars show only while a child reaches past its area; scrolling moves the children.
TEST_F(MdiTest, ScrollBarsShowOnlyWhileAChildReachesPastTheClientArea) {
  auto style = [&] { return static_cast<DWORD>(GetWindowLongA(client, GWL_STYLE)); };
  EXPECT_EQ(style() & (WS_HSCROLL | WS_VSCROLL), 0u);
  HWND a = create_child("A");
  pump();
  EXPECT_EQ(style() & (WS_HSCROLL | WS_VSCROLL), 0u);
  RECT area;
  GetClientRect(client, &area);
  SetWindowPos(a, nullptr, area.right - 50, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(style() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL));
  RECT before;
  GetWindowRect(a, &before);
  SendMessageA(client, WM_HSCROLL, SB_PAGEDOWN, 0);
  RECT after;
  GetWindowRect(a, &after);
  EXPECT_LT(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  SetWindowPos(a, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(style() & (WS_HSCROLL | WS_VSCROLL), 0u);
}

TEST_F(MdiTest, NextAndPreviousWalkTheChildren) {
  HWND a = create_child("a");
  HWND b = create_child("b");
  HWND c = create_child("c");
  EXPECT_EQ(active(), c);
  SendMessageA(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  HWND after_next = active();
  EXPECT_NE(after_next, c);
  SendMessageA(after_next, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
  EXPECT_EQ(active(), c);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
  EXPECT_FALSE(IsWindow(c));
  HWND now = active();
  EXPECT_TRUE(now == a || now == b);
}

TEST_F(MdiTest, ClickingABackgroundChildActivatesItUnlessTheClickIsEaten) {
  HWND a = create_child("a");
  HWND b = create_child("b");
  MoveWindow(a, 0, 0, 100, 100, TRUE);
  MoveWindow(b, 300, 0, 100, 100, TRUE);
  pump();
  POINT in_a{50, 50};
  ClientToScreen(a, &in_a);
  recorder().handlers[WM_MOUSEACTIVATE] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; };
  click(in_a);
  pump();
  EXPECT_EQ(active(), b);
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, a), 0);
  recorder().handlers.erase(WM_MOUSEACTIVATE);
  click(in_a, 1000);
  advance(1000);
  EXPECT_EQ(active(), a);
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, a), 1);
}

// Children that paint themselves red over the client, which shows their icons at its bottom.
class MdiIconTest : public MdiTest {
 protected:
  void SetUp() override {
    MdiTest::SetUp();
    recorder().handlers[WM_PAINT] = [](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &ps.rcPaint, red);
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    };
  }
  uint32_t at(POINT screen) const { return hb->screen_pixel(screen) & 0x00FFFFFF; }
  // How many pixels of the client-relative rectangle are not the client's own background.
  int covered(const RECT& in_client) const {
    const uint32_t ground = rgb(GetSysColor(COLOR_APPWORKSPACE));
    int n = 0;
    for (int y = in_client.top; y < in_client.bottom; ++y)
      for (int x = in_client.left; x < in_client.right; ++x) n += at(screen(POINT{x, y})) != ground;
    return n;
  }
  POINT screen(POINT in_client) const {
    ClientToScreen(client, &in_client);
    return in_client;
  }
  // The icons along the client's bottom edge, left to right, each a slot's width apart.
  RECT slot(int i) const {
    RECT c;
    GetClientRect(client, &c);
    const int x = i * GetSystemMetrics(SM_CXMINSPACING), y = c.bottom - GetSystemMetrics(SM_CYMINSPACING);
    return {x, y, x + GetSystemMetrics(SM_CXMINIMIZED), y + GetSystemMetrics(SM_CYMINIMIZED)};
  }
  static int area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }
  // The restore box, third from the caption's right end, where a window's minimise box is.
  POINT restore_box(int i) const {
    const RECT r = slot(i);
    const int b = GetSystemMetrics(SM_CXFRAME), size = r.bottom - r.top - 2 * b;
    return screen(POINT{r.right - b - 2 * size - size / 2, (r.top + r.bottom) / 2});
  }
  // A point on the icon's caption, clear of its icon, its short title and its boxes.
  POINT on_caption(int i) const {
    const RECT r = slot(i);
    return screen(POINT{r.left + 60, (r.top + r.bottom) / 2});
  }
  // Two children apart from each other, clear of the icons' row; b is the active one.
  std::pair<HWND, HWND> side_by_side() {
    HWND a = create_child("a");
    HWND b = create_child("b");
    MoveWindow(a, 10, 10, 150, 100, TRUE);
    MoveWindow(b, 250, 10, 150, 100, TRUE);
    pump();
    return {a, b};
  }
  static bool same(const RECT& x, const RECT& y) { return EqualRect(&x, &y) != FALSE; }
};

// Minimised or moved away, a child leaves the client's background where it stood.
TEST_F(MdiIconTest, AChildMinimisedOrMovedLeavesTheClientsBackgroundBehind) {
  HWND a = create_child("a");
  HWND b = create_child("b");
  MoveWindow(b, 250, 10, 150, 100, TRUE);
  pump();
  const RECT was_a = rect_in_client(a), was_b = rect_in_client(b);
  const POINT in_a = screen(POINT{(was_a.left + was_a.right) / 2, (was_a.top + was_a.bottom) / 2});
  const POINT in_b = screen(POINT{(was_b.left + was_b.right) / 2, (was_b.top + was_b.bottom) / 2});
  ASSERT_EQ(at(in_a), 0xFF0000u);
  ASSERT_EQ(at(in_b), 0xFF0000u);
  ShowWindow(a, SW_MINIMIZE);
  pump();
  EXPECT_EQ(at(in_a), rgb(GetSysColor(COLOR_APPWORKSPACE)));
  MoveWindow(b, 250, 150, 150, 100, TRUE);
  pump();
  EXPECT_EQ(at(in_b), rgb(GetSysColor(COLOR_APPWORKSPACE)));
}

// A minimised child is a window of its own at its slot, all frame and caption, that takes the
// pointer there; a restored sibling covers it or not by their order, and tiling keeps clear of it.
TEST_F(MdiIconTest, AMinimisedChildIsAWindowAtItsSlotStackedWithItsSiblings) {
  const auto [a, b] = side_by_side();
  const RECT was_a = rect_in_client(a);
  ShowWindow(a, SW_MINIMIZE);
  pump();
  EXPECT_TRUE(same(rect_in_client(a), slot(0)));
  RECT inside;
  GetClientRect(a, &inside);
  EXPECT_TRUE(IsRectEmpty(&inside));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(a, &wp);
  EXPECT_TRUE(same(wp.rcNormalPosition, was_a));
  EXPECT_EQ(wp.ptMinPosition.x, slot(0).left);
  EXPECT_EQ(wp.ptMinPosition.y, slot(0).top);

  const COLORREF idle = GetSysColor(COLOR_INACTIVECAPTION);
  const POINT title = on_caption(0), box = restore_box(0);
  EXPECT_EQ(covered(slot(0)), area(slot(0)));
  EXPECT_EQ(at(title), rgb(idle));
  EXPECT_EQ(WindowFromPoint(title), a);
  EXPECT_EQ(SendMessageA(a, WM_NCHITTEST, 0, MAKELPARAM(title.x, title.y)), HTCAPTION);
  EXPECT_EQ(SendMessageA(a, WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTMINBUTTON);

  // b over the icon, in front of it, covers it; the icon raised shows over b again.
  SetWindowPos(b, HWND_TOP, 0, slot(0).top - 40, 300, 100, SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(at(title), 0xFF0000u);
  EXPECT_EQ(WindowFromPoint(title), b);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  pump();
  EXPECT_EQ(at(title), rgb(idle));
  EXPECT_EQ(WindowFromPoint(title), a);
  EXPECT_EQ(at(screen(POINT{250, slot(0).top + 10})), 0xFF0000u);

  SendMessageA(client, WM_MDITILE, 0, 0);
  pump();
  EXPECT_TRUE(IsIconic(a));
  EXPECT_TRUE(same(rect_in_client(a), slot(0)));
  EXPECT_LE(rect_in_client(b).bottom, slot(0).top);
  EXPECT_EQ(at(title), rgb(idle));
}

// Each minimised child takes the next free slot along the bottom; its restore box or a double
// click on its caption gives it back its size and makes it active, and the slot is free again.
TEST_F(MdiIconTest, AMinimisedChildsRestoreBoxOrDoubleClickBringsItBack) {
  const auto [a, b] = side_by_side();
  const RECT was_a = rect_in_client(a), was_b = rect_in_client(b);
  ASSERT_EQ(covered(slot(0)), 0);
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  pump();
  EXPECT_TRUE(same(rect_in_client(b), slot(1)));
  EXPECT_EQ(covered(slot(0)), area(slot(0)));
  EXPECT_EQ(covered(slot(1)), area(slot(1)));
  EXPECT_EQ(covered(slot(2)), 0);

  click(restore_box(0));
  pump();
  EXPECT_FALSE(IsIconic(a));
  EXPECT_TRUE(same(was_a, rect_in_client(a)));
  EXPECT_EQ(active(), a);
  EXPECT_EQ(covered(slot(0)), 0);
  EXPECT_TRUE(IsIconic(b));

  // Arranging closes the gap the restored child left.
  SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
  pump();
  EXPECT_TRUE(same(rect_in_client(b), slot(0)));
  EXPECT_EQ(covered(slot(0)), area(slot(0)));
  EXPECT_EQ(covered(slot(1)), 0);

  click(on_caption(0));
  click(on_caption(0), 100);
  pump();
  advance(200);
  EXPECT_FALSE(IsIconic(b));
  EXPECT_TRUE(same(was_b, rect_in_client(b)));
  EXPECT_EQ(active(), b);
  EXPECT_EQ(covered(slot(0)), 0);
}

// The active child minimised keeps the focus on itself, its icon: nothing it holds takes the
// focus while it is out of sight, so the keys come to the icon.
TEST_F(MdiIconTest, AMinimisedActiveChildKeepsTheFocusOnItselfNotOnWhatItHolds) {
  HWND a = create_child("a");
  HWND inner = child(a, 5, 5, 50, 20);
  SetFocus(inner);
  ASSERT_EQ(GetFocus(), inner);
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(active(), a);
  EXPECT_EQ(GetFocus(), a);
  SetFocus(client);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(SetFocus(inner), nullptr);
  EXPECT_EQ(GetFocus(), a);
  recorder().calls.clear();
  key('A', true);
  key('A', false);
  pump();
  EXPECT_EQ(recorder().count(WM_KEYDOWN, a), 1);
  EXPECT_EQ(recorder().count(WM_KEYDOWN, inner), 0);
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  SetFocus(inner);
  EXPECT_EQ(GetFocus(), inner);
}

// Chosen from the frame's window list, a minimised document is restored as well as activated.
TEST_F(MdiIconTest, ChoosingAMinimisedChildFromTheWindowListRestoresIt) {
  HWND a = create_child("a");
  HWND b = create_child("b");
  const RECT was_a = rect_in_client(a);
  ShowWindow(a, SW_MINIMIZE);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  ASSERT_EQ(active(), b);
  DefFrameProcA(frame, client, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(a), 0), 0);
  EXPECT_FALSE(IsIconic(a));
  EXPECT_TRUE(same(was_a, rect_in_client(a)));
  EXPECT_EQ(active(), a);
}

// The back child clicked comes to the front whole: the part of its caption and client that the
// other child covered is drawn again.
TEST_F(MdiTest, AChildClickedToTheFrontRedrawsWhatTheOtherCovered) {
  HBRUSH back_brush = CreateSolidBrush(RGB(200, 40, 40));
  HBRUSH front_brush = CreateSolidBrush(RGB(40, 40, 200));
  auto painted_child = [&](const char* cls, HBRUSH brush) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = mdi_child_proc;
    wc.hbrBackground = brush;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    MDICREATESTRUCTA mcs{cls, "", nullptr, 0, 0, 200, 150, 0, 0};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  };
  HWND back = painted_child("Brisal_MdiBack", back_brush);
  HWND front = painted_child("Brisal_MdiFront", front_brush);
  const int caption_row = GetSystemMetrics(SM_CYFRAME) + 2;
  // The front child's client area reaches up over the back one's caption.
  MoveWindow(back, 0, 0, 200, 150, TRUE);
  MoveWindow(front, 100, caption_row - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) - 3, 200, 150,
             TRUE);
  pump();
  auto rgb_at = [&](POINT in_client) {
    ClientToScreen(client, &in_client);
    return hb->screen_pixel(in_client) & 0x00FFFFFF;
  };
  const POINT covered_caption{120, caption_row}, covered_client{150, 100};
  ASSERT_EQ(active(), front);
  ASSERT_EQ(rgb_at(covered_caption), 0x2828C8u);
  ASSERT_EQ(rgb_at(covered_client), 0x2828C8u);

  POINT on_back{30, 100};
  ClientToScreen(client, &on_back);
  click(on_back);
  pump();
  ASSERT_EQ(active(), back);
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  EXPECT_EQ(rgb_at(covered_caption),
            static_cast<uint32_t>((GetRValue(caption) << 16) | (GetGValue(caption) << 8) | GetBValue(caption)));
  EXPECT_EQ(rgb_at(covered_client), 0xC82828u);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(front), 0);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(back), 0);
  DeleteObject(back_brush);
  DeleteObject(front_brush);
}

// A frame whose bar holds one "File" title, over an MDI client: a maximised child's caption lies
// outside the client, so the frame's bar shows the child's icon and its boxes instead.
class MdiFrameBarTest : public MdiTest {
 protected:
  void SetUp() override {
    MdiTest::SetUp();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 201, "New");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    SetMenu(frame, bar);
    RECT r;
    GetClientRect(frame, &r);
    MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
    // The frame's commands go through the frame's default procedure, as a frame's do.
    recorder().handlers[WM_COMMAND] = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
      return h == frame ? DefFrameProcA(frame, client, m, w, l) : DefMDIChildProcA(h, m, w, l);
    };
    pump();
    plain_left_end = pixels(slot(-1));
  }
  // The frame's bar on the screen (the frame stands at the screen's corner).
  RECT bar() const {
    RECT wr;
    GetWindowRect(frame, &wr);
    const int b = GetSystemMetrics(SM_CXFRAME), top = b + GetSystemMetrics(SM_CYCAPTION);
    return {wr.left + b, wr.top + top, wr.right - b, wr.top + top + GetSystemMetrics(SM_CYMENU)};
  }
  // The square at `slot` boxes from the bar's right end (0: close, 1: restore, 2: minimise), or
  // the icon's square at the left end for -1.
  RECT slot(int index) const {
    const RECT b = bar();
    const int size = b.bottom - b.top;
    if (index < 0) return {b.left, b.top, b.left + size, b.bottom};
    return {b.right - (index + 1) * size, b.top, b.right - index * size, b.bottom};
  }
  static POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // How many pixels of the square are not the bar's colour.
  int marked(const RECT& r) const {
    const uint32_t plain = rgb(GetSysColor(COLOR_MENU));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (hb->screen_pixel(POINT{x, y}) & 0x00FFFFFF) != plain;
    return n;
  }
  int inked(const RECT& r) const {
    const uint32_t ink = rgb(GetSysColor(COLOR_BTNTEXT));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (hb->screen_pixel(POINT{x, y}) & 0x00FFFFFF) == ink;
    return n;
  }
  std::vector<uint32_t> pixels(const RECT& r) const {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(hb->screen_pixel(POINT{x, y}) & 0x00FFFFFF);
    return out;
  }
  // The boxes carry their marks; the icon stands where the first title began.
  bool bar_shows_child() const {
    for (int i = 0; i < 3; ++i)
      if (inked(slot(i)) == 0) return false;
    return pixels(slot(-1)) != plain_left_end;
  }
  bool bar_is_plain_at_the_ends() const {
    for (int i = 0; i < 3; ++i)
      if (marked(slot(i)) != 0) return false;
    return pixels(slot(-1)) == plain_left_end;
  }
  std::vector<uint32_t> plain_left_end;  // the bar's left end with no child maximised
};

// Each box pressed through the frame's own hit path does its work on the child, and the bar's
// ends are plain again once the child is no longer maximised.
TEST_F(MdiFrameBarTest, TheMaximisedChildsBoxesInTheFramesBarMinimiseRestoreAndCloseIt) {
  ASSERT_EQ(marked(slot(0)), 0);
  struct Case {
    int slot;
    const char* what;
  };
  for (const Case c : {Case{1, "restore"}, Case{0, "close"}, Case{2, "minimise"}}) {
    SCOPED_TRACE(c.what);
    HWND a = create_child(c.what);
    pump();
    const RECT before = rect_in_client(a);
    SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    pump();
    ASSERT_TRUE(IsZoomed(a));
    EXPECT_TRUE(bar_shows_child());
    const POINT on_box = centre(slot(c.slot));
    ASSERT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(on_box.x, on_box.y)), HTMENU);
    click(on_box);
    // Should the press start the bar's own loop instead, Escape ends it.
    key(VK_ESCAPE, true, 0, 5);
    key(VK_ESCAPE, false, 0, 5);
    pump();
    advance(10);
    if (c.slot == 1) {
      EXPECT_FALSE(IsZoomed(a));
      const RECT after = rect_in_client(a);
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.top, before.top);
      EXPECT_EQ(after.right, before.right);
      EXPECT_EQ(after.bottom, before.bottom);
    } else if (c.slot == 0) {
      EXPECT_FALSE(IsWindow(a));
      EXPECT_EQ(active(), nullptr);
    } else {
      EXPECT_TRUE(IsIconic(a));
    }
    EXPECT_TRUE(bar_is_plain_at_the_ends());
    // No title's menu opened for the press.
    EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, frame), 0);
    if (IsWindow(a)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    pump();
  }
}

// A second child takes the maximised state and the bar with it; destroying the maximised child
// that was the last one leaves the bar plain; the titles move right of the icon and still open.
TEST_F(MdiFrameBarTest, TheBarFollowsTheMaximisedChildThroughActivationAndDestruction) {
  HWND a = create_child("a");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  HWND b = create_child("b");
  pump();
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_TRUE(bar_shows_child());
  const RECT icon = slot(-1);
  click(POINT{icon.right + 10, centre(icon).y});
  key(VK_ESCAPE, true, 0, 20);
  key(VK_ESCAPE, false, 0, 20);
  pump();
  advance(30);
  EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, frame), 1);
  // Restore acts on the active child only.
  click(centre(slot(1)), 40);
  key(VK_ESCAPE, true, 0, 45);
  key(VK_ESCAPE, false, 0, 45);
  advance(50);
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_TRUE(bar_is_plain_at_the_ends());
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  pump();
  EXPECT_TRUE(bar_shows_child());
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  pump();
  // The maximised state passes to the child that is left.
  EXPECT_EQ(active(), a);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_TRUE(bar_shows_child());
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  pump();
  EXPECT_TRUE(bar_is_plain_at_the_ends());
}

// A maximised child shows no caption of its own: the frame's names it, follows its title and the
// child that takes its place, and has the frame's own title again once no child is maximised.
TEST_F(MdiTest, TheFramesCaptionNamesTheMaximisedChild) {
  SetWindowTextA(frame, "Frame");
  auto caption = [this] {
    char text[128] = {};
    GetWindowTextA(frame, text, sizeof text);
    return std::string(text);
  };
  HWND a = create_child("a @ 100%");
  pump();
  EXPECT_EQ(caption(), "Frame");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(caption(), "Frame - [a @ 100%]");
  SetWindowTextA(a, "a @ 200%");
  EXPECT_EQ(caption(), "Frame - [a @ 200%]");
  HWND b = create_child("b");
  pump();
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_EQ(caption(), "Frame - [b]");
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(caption(), "Frame");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  pump();
  EXPECT_EQ(caption(), "Frame");
}

// A child destroyed directly, not through the client, and whose procedure keeps WM_DESTROY to
// itself, hands its place on as WM_MDIDESTROY does: the client never answers with a dead handle.
TEST_F(MdiFrameBarTest, AChildDestroyedDirectlyHandsItsPlaceAndTheBarToTheNext) {
  recorder().handlers[WM_DESTROY] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  HWND a = create_child("a");
  HWND b = create_child("b");
  HWND c = create_child("c");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
  pump();
  ASSERT_TRUE(bar_shows_child());
  DestroyWindow(c);
  pump();
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(bar_shows_child());
  // The next child is found from a live one.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  EXPECT_TRUE(IsZoomed(a));
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  DestroyWindow(a);
  pump();
  EXPECT_EQ(active(&maximized), b);
  EXPECT_FALSE(maximized);
  EXPECT_TRUE(bar_is_plain_at_the_ends());
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  DestroyWindow(b);
  pump();
  EXPECT_EQ(active(), nullptr);
  EXPECT_TRUE(bar_is_plain_at_the_ends());
  // With no child left, a new one comes up as it was asked.
  EXPECT_FALSE(IsZoomed(create_child("d")));
}

// Titles that do not fit the bar's width go on to more rows, and the client area starts below
// the last one: when the frame narrows, and when a maximised child's icon and boxes take room.
TEST_F(MdiFrameBarTest, ABarTooNarrowForItsTitlesWrapsAndTheClientAreaStartsBelowIt) {
  HMENU bar = CreateMenu();
  const char* titles[] = {"File", "Edit", "Canvas", "Layers", "Select"};
  int widths = 0;
  std::vector<int> ends;  // where each title ends, from the first title's start
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (const char* t : titles) {
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 300, "Item");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), t);
    SIZE sz{};
    GetTextExtentPoint32A(dc, t, static_cast<int>(strlen(t)), &sz);
    widths += 2 * 8 + sz.cx;
    ends.push_back(widths);
  }
  DeleteDC(dc);
  SetMenu(frame, bar);
  const int b = GetSystemMetrics(SM_CXFRAME), row = GetSystemMetrics(SM_CYMENU);
  const int bar_top = b + GetSystemMetrics(SM_CYCAPTION);
  auto client_top = [&] {
    POINT o{0, 0};
    ClientToScreen(frame, &o);
    return static_cast<int>(o.y);
  };
  // Wide enough for every title, but not for them and a maximised child's icon and boxes.
  MoveWindow(frame, 0, 0, widths + 2 * b + 10, 400, TRUE);
  pump();
  EXPECT_EQ(client_top(), bar_top + row);
  HWND a = create_child("a");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  pump();
  EXPECT_EQ(client_top(), bar_top + 2 * row);
  const POINT on_second_row{b + 5, bar_top + row + row / 2};
  EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(on_second_row.x, on_second_row.y)), HTMENU);
  // The first title that no longer fits between the icon and the boxes opens from the second row.
  const int room = widths + 10 - 4 * row;
  const int wrapped = static_cast<int>(std::find_if(ends.begin(), ends.end(), [&](int e) { return e > room; }) - ends.begin());
  ASSERT_LT(wrapped, 5);
  click(on_second_row);
  key(VK_ESCAPE, true, 0, 10);
  key(VK_ESCAPE, false, 0, 10);
  pump();
  advance(20);
  const Call* opened = recorder().last(WM_INITMENUPOPUP, frame);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->wparam, reinterpret_cast<WPARAM>(GetSubMenu(bar, wrapped)));
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  pump();
  EXPECT_EQ(client_top(), bar_top + row);
  // Narrower than two titles side by side: a row for each.
  MoveWindow(frame, 0, 0, 2 * b + 40, 400, TRUE);
  pump();
  EXPECT_EQ(client_top(), bar_top + 5 * row);
}

class MenuTest : public UserTest {
 protected:
  // A frame at the screen's corner whose bar holds one "File" menu with "New" (201), and the
  // screen points of that title and of that item.
  HWND frame_with_file_menu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 201, "New");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    HWND h = CreateWindowExA(0, recording_class(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             bar, nullptr, nullptr);
    pump();
    return h;
  }
  static int bar_top() { return GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION); }
  static POINT on_file_title() { return {GetSystemMetrics(SM_CXFRAME) + 10, bar_top() + GetSystemMetrics(SM_CYMENU) / 2}; }
  static POINT on_new_item() {
    int row = GetSystemMetrics(SM_CYMENU);
    return {GetSystemMetrics(SM_CXFRAME) + 20, bar_top() + row + 2 + row / 2};
  }
};

TEST_F(MenuTest, ItemsAreFoundByCommandAndByPosition) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING | MF_GRAYED, 102, "&Save");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_STRING, 159, "Hide palettes");
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetMenuItemID(file, 2), 102u);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // The previous state comes back; by position reaches the top-level item.
  EXPECT_EQ(EnableMenuItem(bar, 102, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), 0);
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
  EXPECT_EQ(CheckMenuItem(bar, 101, MF_CHECKED), 0u);
  EXPECT_EQ(CheckMenuItem(bar, 101, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  ModifyMenuW(bar, 159, MF_BYCOMMAND | MF_STRING, 159, L"Show palettes");
  wchar_t text[32];
  GetMenuStringW(bar, 159, text, 32, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Show palettes");
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_TRUE(DestroyMenu(bar));
}

TEST_F(MenuTest, MenuBarTakesRoomAndAltLetterChoosesACommand) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "&Open");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  HWND h = CreateWindowExA(0, recording_class(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, bar, nullptr, nullptr);
  RECT with_menu;
  GetClientRect(h, &with_menu);
  RECT adjusted{0, 0, 100, 100};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, TRUE, 0);
  RECT without{0, 0, 100, 100};
  AdjustWindowRectEx(&without, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(without.top - adjusted.top, GetSystemMetrics(SM_CYMENU));
  SetFocus(h);
  pump();
  recorder().calls.clear();
  key(VK_MENU, true);
  key('F', true, L'f');
  key('F', false);
  key(VK_MENU, false);
  key('O', true, L'o', 10);
  key('O', false, 0, 10);
  pump();
  advance(10);
  EXPECT_EQ(recorder().count(WM_INITMENU, h), 1);
  EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, h), 1);
  const Call* cmd = recorder().last(WM_COMMAND, h);
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(LOWORD(cmd->wparam), 101);
  EXPECT_EQ(GetMenu(h), bar);
}

TEST_F(MenuTest, ClickingTheMenuBarOpensThePopupAndAClickChooses) {
  HWND h = frame_with_file_menu();
  click(on_file_title());
  click(on_new_item(), 20);
  pump();
  advance(30);
  EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, h), 1);
  ASSERT_NE(recorder().last(WM_COMMAND, h), nullptr);
  EXPECT_EQ(LOWORD(recorder().last(WM_COMMAND, h)->wparam), 201);
  EXPECT_NE(recorder().count(WM_MENUSELECT, h), 0);
}

// The bar is tracked where it is drawn, inside whatever frame and caption the window has: a
// press on its top or bottom row of pixels opens the title there.
TEST_F(MenuTest, APressOnTheBarsEdgeRowsOpensTheTitleInAnyFrame) {
  struct Case {
    DWORD style, ex_style;
    int frame, caption;
  };
  const int dlg = GetSystemMetrics(SM_CXDLGFRAME);
  for (const Case c : {Case{WS_POPUP, WS_EX_DLGMODALFRAME, dlg, 0},
                       Case{WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, dlg, GetSystemMetrics(SM_CYSMCAPTION)}}) {
    SCOPED_TRACE(c.ex_style);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "File");
    HWND h = CreateWindowExA(c.ex_style, recording_class(), "frame", c.style | WS_VISIBLE, 0, 0, 300, 200, nullptr, bar,
                             nullptr, nullptr);
    pump();
    const int top = c.frame + c.caption, bottom = top + GetSystemMetrics(SM_CYMENU) - 1;
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    ASSERT_EQ(origin.y, bottom + 1);
    int opened = 0;
    for (const int y : {top, bottom}) {
      const POINT p{c.frame + 5, y};
      ASSERT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTMENU);
      click(p);
      key(VK_ESCAPE, true, 0, 5);
      key(VK_ESCAPE, false, 0, 5);
      key(VK_ESCAPE, true, 0, 5);
      key(VK_ESCAPE, false, 0, 5);
      pump();
      advance(10);
      EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, h), ++opened) << "pressed at y " << y;
    }
    DestroyWindow(h);
    recorder().calls.clear();
  }
}

// How a menu opened with a press on its title is left: a choice, one Escape, or a click outside
// every menu.
enum class MenuExit { Choice, Escape, ClickElsewhere };

class MenuBarHighlightTest : public MenuTest, public ::testing::WithParamInterface<MenuExit> {
 protected:
  static uint32_t rgb_of(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  uint32_t rgb_at(POINT p) { return hb->screen_pixel(p) & 0x00FFFFFF; }
};

// The title is drawn selected only while its menu is open or the bar holds the keyboard.
TEST_P(MenuBarHighlightTest, TitleIsDrawnSelectedOnlyWhileItsMenuIsOpen) {
  HWND h = frame_with_file_menu();
  // Inside the title's rectangle, left of its text.
  POINT on_title{GetSystemMetrics(SM_CXFRAME) + 2, bar_top() + GetSystemMetrics(SM_CYMENU) / 2};
  ASSERT_EQ(rgb_at(on_title), rgb_of(GetSysColor(COLOR_MENU)));
  // The title as drawn when its menu is about to open, to show the read-back sees the highlight.
  uint32_t while_open = 0;
  auto* backend = hb;
  recorder().handlers[WM_INITMENUPOPUP] = [&while_open, backend, on_title](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    while_open = backend->screen_pixel(on_title) & 0x00FFFFFF;
    return 0;
  };
  click(on_file_title());
  switch (GetParam()) {
    case MenuExit::Choice:
      click(on_new_item(), 20);
      break;
    case MenuExit::Escape:
      key(VK_ESCAPE, true, 0, 20);
      key(VK_ESCAPE, false, 0, 20);
      break;
    case MenuExit::ClickElsewhere:
      click(POINT{250, 150}, 20);
      break;
  }
  pump();
  advance(40);
  recorder().handlers.erase(WM_INITMENUPOPUP);
  EXPECT_EQ(recorder().count(WM_EXITMENULOOP, h), 1);
  EXPECT_EQ(recorder().count(WM_COMMAND, h), GetParam() == MenuExit::Choice ? 1 : 0);
  EXPECT_EQ(while_open, rgb_of(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(rgb_at(on_title), rgb_of(GetSysColor(COLOR_MENU)));
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, MenuBarHighlightTest,
                         ::testing::Values(MenuExit::Choice, MenuExit::Escape, MenuExit::ClickElsewhere),
                         [](const ::testing::TestParamInfo<MenuExit>& info) {
                           switch (info.param) {
                             case MenuExit::Choice: return "Choice";
                             case MenuExit::Escape: return "Escape";
                             case MenuExit::ClickElsewhere: return "ClickElsewhere";
                           }
                           return "Unknown";
                         });

// The bar worked from the keyboard alone: F10 selects the first title at once (drawn selected
// before any other key), Right moves to the next title, Down opens its menu and then selects its
// first item, Return chooses it; Escape closes an open menu and a second Escape leaves the bar.
TEST_F(MenuBarHighlightTest, F10ArrowsReturnAndEscapeWorkTheBar) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 201, "New");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 301, "Undo");
  AppendMenuA(edit, MF_STRING, 302, "Redo");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
  HWND h = CreateWindowExA(0, recording_class(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                           bar, nullptr, nullptr);
  SetFocus(h);
  pump();
  const POINT on_title{GetSystemMetrics(SM_CXFRAME) + 2, bar_top() + GetSystemMetrics(SM_CYMENU) / 2};
  // A message posted when the bar starts is taken inside its loop, once the bar is drawn.
  constexpr UINT kLook = WM_USER + 40;
  uint32_t after_f10 = 0;
  recorder().handlers[WM_INITMENU] = [h](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    PostMessageA(h, kLook, 0, 0);
    return 0;
  };
  recorder().handlers[kLook] = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    after_f10 = rgb_at(on_title);
    return 0;
  };
  auto press = [&](UINT vk, uint64_t at) {
    key(vk, true, vk == VK_RETURN ? L'\r' : 0, at);
    key(vk, false, 0, at);
  };
  recorder().calls.clear();
  press(VK_F10, 0);
  for (UINT vk : {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}) press(vk, 10);
  pump();
  advance(20);
  EXPECT_EQ(after_f10, rgb_of(GetSysColor(COLOR_HIGHLIGHT)));
  ASSERT_NE(recorder().last(WM_COMMAND, h), nullptr);
  EXPECT_EQ(LOWORD(recorder().last(WM_COMMAND, h)->wparam), 301);
  EXPECT_EQ(rgb_at(on_title), rgb_of(GetSysColor(COLOR_MENU)));
  // Escape twice: the first closes the open menu and leaves the bar holding the keyboard (Down
  // opens the menu again), the second leaves the bar without a choice.
  recorder().calls.clear();
  press(VK_F10, 30);
  for (UINT vk : {VK_DOWN, VK_ESCAPE, VK_DOWN, VK_ESCAPE, VK_ESCAPE}) press(vk, 40);
  pump();
  advance(50);
  EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, h), 2);
  EXPECT_EQ(recorder().count(WM_EXITMENULOOP, h), 1);
  EXPECT_EQ(recorder().count(WM_COMMAND, h), 0);
  EXPECT_EQ(rgb_at(on_title), rgb_of(GetSysColor(COLOR_MENU)));
  recorder().handlers.erase(WM_INITMENU);
  recorder().handlers.erase(kLook);
}

// Escape ends a selection begun with a press, so the next click reaches the window; a click with
// the menu still open is only the selection's end.
TEST_F(MenuTest, AClickAfterEscapeLeftTheBarHoldingTheKeyboardReachesTheWindow) {
  for (const bool escape_first : {true, false}) {
    HWND h = frame_with_file_menu();
    recorder().calls.clear();
    click(on_file_title());
    if (escape_first) {
      key(VK_ESCAPE, true, 0, 20);
      key(VK_ESCAPE, false, 0, 20);
    }
    click(POINT{250, 150}, 30);
    pump();
    advance(40);
    pump();
    EXPECT_EQ(recorder().count(WM_EXITMENULOOP, h), 1) << escape_first;
    EXPECT_EQ(recorder().count(WM_COMMAND, h), 0) << escape_first;
    EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, h), escape_first ? 1 : 0) << escape_first;
    DestroyWindow(h);
    pump();
  }
}

TEST_F(MenuTest, PopupMenuReturnsTheClickedCommand) {
  HWND h = top(0, 0, 300, 300);
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 7, "Seven");
  AppendMenuA(popup, MF_STRING, 8, "Eight");
  pump();
  // The second item lies one menu row below the first.
  int row = GetSystemMetrics(SM_CYMENU);
  click({110, 100 + 2 + row + row / 2}, 10);
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD, 100, 100, h, nullptr));
  EXPECT_EQ(chosen, 8u);
  EXPECT_EQ(recorder().count(WM_COMMAND, h), 0);
  DestroyMenu(popup);
}

// The session ends while a pop-up menu is open: the menu closes with nothing chosen, even with a
// click on an item still waiting, so that the quit is not held back.
TEST_F(MenuTest, AnEndingSessionClosesAPopupMenuWithNothingChosen) {
  HWND h = top(0, 0, 300, 300);
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 7, "Seven");
  pump();
  click({110, 100 + 2 + GetSystemMetrics(SM_CYMENU) / 2}, 10);
  plat::announce_session_end();
  const auto chosen = static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD, 100, 100, h, nullptr));
  plat::reset_system_metrics();
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(recorder().count(WM_EXITMENULOOP, h), 1);
  DestroyMenu(popup);
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessTheirItemIsDisabled) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 40, "Save");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  HWND h = CreateWindowExA(0, recording_class(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, bar, nullptr, nullptr);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', 40}, {FVIRTKEY, VK_F5, 41}};
  HACCEL accel = CreateAcceleratorTableA(table, 2);
  SetFocus(h);
  pump();
  auto run = [&](UINT vk, bool ctrl) {
    if (ctrl) key(VK_CONTROL, true);
    key(vk, true);
    key(vk, false);
    if (ctrl) key(VK_CONTROL, false);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAcceleratorA(h, accel, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  };
  run('S', true);
  EXPECT_EQ(LOWORD(recorder().last(WM_COMMAND, h)->wparam), 40);
  EXPECT_EQ(HIWORD(recorder().last(WM_COMMAND, h)->wparam), 1);
  run('S', false);
  EXPECT_EQ(recorder().count(WM_COMMAND, h), 1);
  EnableMenuItem(bar, 40, MF_GRAYED);
  run('S', true);
  EXPECT_EQ(recorder().count(WM_COMMAND, h), 1);
  run(VK_F5, false);
  EXPECT_EQ(LOWORD(recorder().last(WM_COMMAND, h)->wparam), 41);
  DestroyAcceleratorTable(accel);
}

TEST_F(MenuTest, MenusAndAcceleratorsLoadFromModuleResources) {
  plat::MenuTemplate menu;
  plat::MenuTemplate::Item file;
  file.text = L"&File";
  file.flags = plat::kMenuItemPopup;
  plat::MenuTemplate::Item open;
  open.text = L"&Open...\tCtrl+O";
  open.id = 101;
  plat::MenuTemplate::Item gray;
  gray.text = L"Revert";
  gray.id = 102;
  gray.flags = plat::kMenuItemGrayed;
  file.children = {open, gray};
  menu.items = {file};
  plat::AcceleratorTable acc;
  acc.entries = {{plat::kAccelVirtualKey | plat::kAccelControl, 'O', 101}};
  auto res = std::make_shared<plat::ResourceFile>();
  plat::ResourceEntry m{plat::fourcc("WMNU"), 1, plat::kResourceNameOnly, std::string("TBXMenu"), plat::encode_menu_template(menu)};
  plat::ResourceEntry a{plat::fourcc("WACC"), 1, plat::kResourceNameOnly, std::string("TBXAcc"), plat::encode_accelerator_table(acc)};
  ASSERT_TRUE(res->add(m));
  ASSERT_TRUE(res->add(a));
  plat::BuiltinModule mod;
  mod.name = "UserTestIntl.dll";
  mod.resources = res;
  plat::register_builtin_module(mod);
  HMODULE intl = LoadLibraryA("UserTestIntl.dll");
  ASSERT_NE(intl, nullptr);
  HMENU loaded = LoadMenuA(intl, "TBXMenu");
  ASSERT_NE(loaded, nullptr);
  HMENU sub = GetSubMenu(loaded, 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(GetMenuItemID(sub, 0), 101u);
  EXPECT_EQ(GetMenuState(sub, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  char text[32];
  GetMenuStringA(sub, 0, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "&Open...\tCtrl+O");
  EXPECT_EQ(LoadMenuA(intl, "NoSuchMenu"), nullptr);
  HACCEL accel = LoadAcceleratorsA(intl, "TBXAcc");
  EXPECT_NE(accel, nullptr);
  DestroyAcceleratorTable(accel);
  DestroyMenu(loaded);
  FreeLibrary(intl);
  plat::unregister_builtin_module("UserTestIntl.dll");
}

struct OwnerDrawLog {
  int measured = 0;
  int drawn = 0;
  UINT drawn_id = 0;
};
OwnerDrawLog g_owner_draw;

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HWND h = top(0, 0, 300, 300);
  recorder().handlers[WM_MEASUREITEM] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    EXPECT_EQ(mis->CtlType, ODT_MENU);
    EXPECT_EQ(mis->itemData, 0x5A5Au);
    mis->itemWidth = 120;
    mis->itemHeight = 30;
    ++g_owner_draw.measured;
    return TRUE;
  };
  recorder().handlers[WM_DRAWITEM] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30);
    g_owner_draw.drawn_id = dis->itemID;
    ++g_owner_draw.drawn;
    return TRUE;
  };
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_OWNERDRAW, 9, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x5A5A)));
  pump();
  key(VK_ESCAPE, true, 0, 10);
  TrackPopupMenuEx(popup, TPM_RETURNCMD, 10, 10, h, nullptr);
  EXPECT_GE(g_owner_draw.measured, 1);
  EXPECT_GE(g_owner_draw.drawn, 1);
  EXPECT_EQ(g_owner_draw.drawn_id, 9u);
  EXPECT_EQ(recorder().count(WM_INITMENUPOPUP, h), 1);
  DestroyMenu(popup);
}

// The widest text of a pop-up fits between its item's margins: the item's rectangle lies inside
// the pop-up's frame, and the text a margin inside the item (20 pixels each side).
RECT g_drawn_item{};
TEST_F(MenuTest, ThePopUpIsWideEnoughForItsWidestTextInsideTheItemsMargins) {
  HWND h = top(0, 0, 300, 300);
  recorder().handlers[WM_MEASUREITEM] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    mis->itemWidth = 10;
    mis->itemHeight = 12;
    return TRUE;
  };
  recorder().handlers[WM_DRAWITEM] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    g_drawn_item = reinterpret_cast<DRAWITEMSTRUCT*>(l)->rcItem;
    return TRUE;
  };
  const wchar_t* widest = L"Keyboard Shortcuts of every tool";
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 7, widest);
  AppendMenuA(popup, MF_OWNERDRAW, 9, nullptr);
  pump();
  key(VK_ESCAPE, true, 0, 10);
  TrackPopupMenuEx(popup, TPM_RETURNCMD, 10, 10, h, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE text{};
  GetTextExtentPoint32W(dc, widest, static_cast<int>(wcslen(widest)), &text);
  DeleteDC(dc);
  constexpr int kTextMargin = 20;
  EXPECT_GE(g_drawn_item.right - g_drawn_item.left - 2 * kTextMargin, text.cx);
  DestroyMenu(popup);
}

// A sub-menu opens when the pointer rests on its item for the show delay, and not when the
// pointer only passes over the item on its way to another.
TEST_F(MenuTest, RestingOnAnItemOpensItsSubmenu) {
  struct Case {
    uint64_t leave_after;  // 0: the pointer stays
    int opened;
  };
  for (const Case c : {Case{0, 1}, Case{100, 0}}) {
    SCOPED_TRACE(c.leave_after);
    recorder().calls.clear();
    HWND h = top(0, 0, 400, 300);
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 11, "Inner");
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 7, "Plain");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    pump();
    const int row = GetSystemMetrics(SM_CYMENU);
    pointer(PointerEventType::Move, {110, 100 + 2 + row + row / 2}, plat::PointerButton::None, 10);
    if (c.leave_after) pointer(PointerEventType::Move, {110, 100 + 2 + row / 2}, plat::PointerButton::None, 10 + c.leave_after);
    key(VK_ESCAPE, true, 0, 1000);
    key(VK_ESCAPE, true, 0, 1010);
    TrackPopupMenuEx(popup, TPM_RETURNCMD, 100, 100, h, nullptr);
    int opened = 0;
    for (const auto& call : recorder().calls)
      opened += call.msg == WM_INITMENUPOPUP && call.wparam == reinterpret_cast<WPARAM>(sub);
    EXPECT_EQ(opened, c.opened);
    DestroyMenu(popup);
    DestroyWindow(h);
  }
}

class MessageBoxTest : public UserTest {};

TEST_F(MessageBoxTest, AnswersComeFromTheQueueAndUnexpectedBoxesFailWithTheirText) {
  plat::message_box_answers().push(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Brisal", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"Save changes?");
  EXPECT_EQ(shown[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
  try {
    MessageBoxW(nullptr, L"Not enough memory", L"Brisal", MB_ICONERROR);
    ADD_FAILURE() << "an unanswered box must fail";
  } catch (const plat::UnexpectedMessageBox& e) {
    EXPECT_NE(std::string(e.what()).find("Not enough memory"), std::string::npos);
  }
}

}  // namespace

namespace {

// A display with a user in front of it: message boxes are real windows there.
class DisplayBackend : public plat::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  const char* name() const override { return "test-display"; }
};

class RealMessageBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    auto b = std::make_unique<DisplayBackend>();
    hb = b.get();
    plat::set_backend(std::move(b));
  }
};

TEST_F(RealMessageBoxTest, BoxRunsModallyAndEnterPicksTheDefaultButton) {
  HWND owner = top(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetActiveWindow(owner);
  pump();
  key(VK_RETURN, true, L'\r', 50);
  key(VK_RETURN, false, 0, 60);
  EXPECT_EQ(MessageBoxA(owner, "Replace the file?", "Brisal", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING), IDNO);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);
  EXPECT_FALSE(hb->recorded().beeps.empty());
  key(VK_ESCAPE, true, 0, 50);
  EXPECT_EQ(MessageBoxA(owner, "Go on?", "Brisal", MB_OKCANCEL), IDCANCEL);
}

}  // namespace
