// Positions and sizes, showing, placement, the move and size loop, z-order and metrics.
#include "user_fixture.h"
#include "user_metrics.h"

using namespace user_test;
using ::testing::ElementsAre;
using plat::PointerButton;

namespace {

class GeometryTest : public UserTest {};

TEST_F(GeometryTest, PositionChangingCanVetoAMove) {
  HWND h = top(10, 10, 100, 100);
  recorder().handlers[WM_WINDOWPOSCHANGING] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    reinterpret_cast<WINDOWPOS*>(l)->flags |= SWP_NOMOVE;
    return 0;
  };
  recorder().calls.clear();
  SetWindowPos(h, nullptr, 50, 50, 120, 120, SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 120);
  EXPECT_EQ(recorder().count(WM_MOVE, h), 0);
  EXPECT_EQ(recorder().count(WM_SIZE, h), 1);
  EXPECT_THAT(recorder().only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}, h),
              ElementsAre(WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE));
}

struct ShowCase {
  int cmd;
  WPARAM size_kind;
  BOOL iconic, zoomed;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << "SW_" << c.cmd; }
class ShowStateTest : public GeometryTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowStateTest, ShowCommandsGiveTheirSizeKind) {
  HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  recorder().calls.clear();
  ShowWindow(h, GetParam().cmd);
  const Call* size = recorder().last(WM_SIZE, h);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wparam, GetParam().size_kind);
  EXPECT_EQ(IsIconic(h), GetParam().iconic);
  EXPECT_EQ(IsZoomed(h), GetParam().zoomed);
  WINDOWPLACEMENT wp{};
  wp.length = 44;
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.right, 210);
  ShowWindow(h, SW_RESTORE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 210);
  EXPECT_EQ(recorder().last(WM_SIZE, h)->wparam, SIZE_RESTORED);
}
INSTANTIATE_TEST_SUITE_P(Commands, ShowStateTest,
                         ::testing::Values(ShowCase{SW_MAXIMIZE, SIZE_MAXIMIZED, FALSE, TRUE},
                                           ShowCase{SW_MINIMIZE, SIZE_MINIMIZED, TRUE, FALSE}));

// Minimised, a window is not zoomed; what it comes back as is kept apart and shown by the
// placement, and a restore gives back the maximised window, then the restored one.
TEST_F(GeometryTest, AWindowMinimisedFromMaximisedIsNotZoomedAndComesBackMaximised) {
  HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(h, SW_MAXIMIZE);
  RECT maximised;
  GetWindowRect(h, &maximised);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & (WS_MINIMIZE | WS_MAXIMIZE), static_cast<DWORD>(WS_MINIMIZE));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.right, 210);
  recorder().calls.clear();
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsZoomed(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, maximised.left);
  EXPECT_EQ(r.right, maximised.right);
  EXPECT_EQ(recorder().count(WM_SIZE, h), 1);
  EXPECT_EQ(recorder().last(WM_SIZE, h)->wparam, SIZE_MAXIMIZED);
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.flags, 0u);
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 210);
  // Minimised from the restored state, it comes back restored.
  ShowWindow(h, SW_MINIMIZE);
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.flags, 0u);
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right, 210);
}

// A minimised window the desktop shows again (its task bar entry clicked) is restored as it
// was, active, and takes input; one the desktop minimises hears it is minimised.
TEST_F(GeometryTest, AMinimisedWindowTheDesktopShowsAgainIsRestoredAndTakesInput) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised);
    HWND other = top(400, 300, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (maximised) ShowWindow(h, SW_MAXIMIZE);
    ShowWindow(h, SW_MINIMIZE);
    const plat::SurfaceId surface = plat::surface_of_window(h);
    EXPECT_TRUE(hb->surface_state(surface)->minimized);
    EXPECT_NE(GetActiveWindow(), h);
    recorder().calls.clear();
    hb->schedule(plat::Clock::instance().now_ms(), plat::headless::DesktopShow{surface, true});
    pump();
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(IsZoomed(h) != FALSE, maximised);
    ASSERT_NE(recorder().last(WM_SIZE, h), nullptr);
    EXPECT_EQ(recorder().last(WM_SIZE, h)->wparam, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED);
    ASSERT_NE(recorder().last(WM_ACTIVATE, h), nullptr);
    EXPECT_NE(LOWORD(recorder().last(WM_ACTIVATE, h)->wparam), WA_INACTIVE);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_TRUE(hb->surface_state(surface)->visible);
    POINT inside{60, 0};
    ClientToScreen(h, &inside);
    inside.y += 40;
    recorder().calls.clear();
    click(inside);
    pump();
    EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, h), 1);

    recorder().calls.clear();
    hb->schedule(plat::Clock::instance().now_ms(), plat::headless::DesktopShow{surface, false});
    pump();
    EXPECT_TRUE(IsIconic(h));
    ASSERT_NE(recorder().last(WM_SIZE, h), nullptr);
    EXPECT_EQ(recorder().last(WM_SIZE, h)->wparam, SIZE_MINIMIZED);
    DestroyWindow(h);
    DestroyWindow(other);
  }
}

// A program that refuses the restore keeps its window minimised, and off the screen.
TEST_F(GeometryTest, ARefusedRestoreKeepsTheWindowOffTheScreen) {
  HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(h, SW_MINIMIZE);
  recorder().handlers[WM_SYSCOMMAND] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  const plat::SurfaceId surface = plat::surface_of_window(h);
  hb->schedule(plat::Clock::instance().now_ms(), plat::headless::DesktopShow{surface, true});
  pump();
  EXPECT_EQ(recorder().count(WM_SYSCOMMAND, h), 1);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(hb->surface_state(surface)->visible);
  EXPECT_TRUE(hb->surface_state(surface)->minimized);
}

// A hidden window the desktop maps all the same (a window manager late with a map we took back)
// goes off the screen again and stays hidden.
TEST_F(GeometryTest, AHiddenWindowTheDesktopShowsIsTakenOffTheScreenAgain) {
  HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW);
  const plat::SurfaceId surface = plat::surface_of_window(h);
  hb->schedule(plat::Clock::instance().now_ms(), plat::headless::DesktopShow{surface, true});
  pump();
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_FALSE(hb->surface_state(surface)->visible);
}

// Owned windows leave the screen with their minimised owner and come back with it; one hidden
// before stays hidden.
TEST_F(GeometryTest, OwnedWindowsGoAndComeBackWithTheirOwner) {
  for (const int restore : {SW_RESTORE, SW_MAXIMIZE}) {
    SCOPED_TRACE(restore);
    HWND owner = top(10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto owned = [&](DWORD style) {
      return CreateWindowExA(WS_EX_TOOLWINDOW, recording_class(), "", WS_POPUP | style, 50, 50, 60, 60, owner,
                             nullptr, nullptr, nullptr);
    };
    HWND shown = owned(WS_VISIBLE), hidden = owned(0);
    recorder().calls.clear();
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(shown));
    EXPECT_FALSE(hb->surface_state(plat::surface_of_window(shown))->visible);
    ASSERT_NE(recorder().last(WM_SHOWWINDOW, shown), nullptr);
    EXPECT_EQ(recorder().last(WM_SHOWWINDOW, shown)->wparam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(recorder().last(WM_SHOWWINDOW, shown)->lparam, SW_PARENTCLOSING);
    recorder().calls.clear();
    ShowWindow(owner, restore);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_TRUE(hb->surface_state(plat::surface_of_window(shown))->visible);
    ASSERT_NE(recorder().last(WM_SHOWWINDOW, shown), nullptr);
    EXPECT_EQ(recorder().last(WM_SHOWWINDOW, shown)->lparam, SW_PARENTOPENING);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(recorder().count(WM_SHOWWINDOW, hidden), 0);
    DestroyWindow(owner);
  }
}

// A placement that shows the window minimised says by its flag what the restore brings back,
// whichever state the window was in before.
TEST_F(GeometryTest, APlacementShownMinimisedComesBackMaximisedOnlyWithItsFlag) {
  struct Case {
    bool start_maximised;
    UINT flags;
  } cases[] = {{false, WPF_RESTORETOMAXIMIZED}, {true, 0}, {true, WPF_RESTORETOMAXIMIZED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start_maximised << " " << c.flags);
    HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (c.start_maximised) ShowWindow(h, SW_MAXIMIZE);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.flags = c.flags;
    wp.showCmd = SW_SHOWMINIMIZED;
    wp.rcNormalPosition = {20, 30, 320, 230};
    ASSERT_TRUE(SetWindowPlacement(h, &wp));
    EXPECT_TRUE(IsIconic(h));
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(h, &now);
    EXPECT_EQ(now.flags, c.flags);
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(IsZoomed(h) != FALSE, c.flags == WPF_RESTORETOMAXIMIZED);
    // The next restore, or the only one, gives the placement's rectangle.
    if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 230);
    DestroyWindow(h);
  }
}

TEST_F(GeometryTest, MaximisedTopLevelCoversTheWorkArea) {
  HWND h = top(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  RECT c;
  GetClientRect(h, &c);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(c.right, 800);
  EXPECT_EQ(o.y + c.bottom, 560);
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
}

TEST_F(GeometryTest, ShowWindowSendsShowWindowAndReturnsThePreviousState) {
  HWND h = top(0, 0, 10, 10, WS_POPUP);
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_EQ(recorder().last(WM_SHOWWINDOW, h)->wparam, 1u);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(h));
  auto st = hb->surface_state(plat::surface_of_window(h));
  ASSERT_TRUE(st);
  EXPECT_FALSE(st->visible);
}

TEST_F(GeometryTest, AdjustWindowRectGivesTheClientSizeAsked) {
  RECT r{0, 0, 300, 200};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
  HWND h = CreateWindowExA(WS_EX_CLIENTEDGE, recording_class(), "", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 300);
  EXPECT_EQ(c.bottom, 200);
}

TEST_F(GeometryTest, CoordinatesMapThroughTheTree) {
  HWND p = top(100, 50, 300, 300);
  HWND c = child(p, 10, 20, 50, 50);
  POINT pt{1, 2};
  ClientToScreen(c, &pt);
  EXPECT_EQ(pt.x, 111);
  EXPECT_EQ(pt.y, 72);
  ScreenToClient(p, &pt);
  EXPECT_EQ(pt.x, 11);
  POINT q{0, 0};
  EXPECT_EQ(MapWindowPoints(c, nullptr, &q, 1), MAKELONG(110, 70));
  RECT wr;
  GetWindowRect(c, &wr);
  EXPECT_EQ(wr.left, 110);
}

TEST_F(GeometryTest, DeferredPositionsApplyTogether) {
  HWND p = top(0, 0, 300, 300);
  HWND a = child(p, 0, 0, 10, 10);
  HWND b = child(p, 0, 0, 10, 10);
  HDWP d = BeginDeferWindowPos(2);
  d = DeferWindowPos(d, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 50, 50, 30, 30, SWP_NOZORDER);
  EXPECT_TRUE(EndDeferWindowPos(d));
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right - r.left, 30);
}

TEST_F(GeometryTest, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = top(0, 0, 100, 100);
  HWND owned = CreateWindowExA(0, recording_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  HWND other = top(0, 0, 100, 100);
  EXPECT_EQ(GetTopWindow(nullptr), other);
  BringWindowToTop(owner);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  auto z = hb->z_order();
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ(z[0], plat::surface_of_window(owned));
  EXPECT_EQ(z[1], plat::surface_of_window(owner));
}

// Palettes are owned by the frame: raising the frame lifts them above it as they were stacked,
// the front one still in front.
TEST_F(GeometryTest, RaisingTheOwnerKeepsItsOwnedWindowsInTheirOrder) {
  HWND owner = top(0, 0, 100, 100);
  auto popup = [&] { return CreateWindowExA(0, recording_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr); };
  HWND back = popup();
  HWND middle = popup();
  HWND front = popup();
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(GetTopWindow(nullptr), front);
  ASSERT_EQ(GetWindow(front, GW_HWNDNEXT), middle);
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), front);
  EXPECT_EQ(GetWindow(front, GW_HWNDNEXT), middle);
  EXPECT_EQ(GetWindow(middle, GW_HWNDNEXT), back);
  EXPECT_EQ(GetWindow(back, GW_HWNDNEXT), owner);
  auto z = hb->z_order();
  ASSERT_GE(z.size(), 4u);
  EXPECT_EQ(z[0], plat::surface_of_window(front));
  EXPECT_EQ(z[1], plat::surface_of_window(middle));
  EXPECT_EQ(z[2], plat::surface_of_window(back));
  EXPECT_EQ(z[3], plat::surface_of_window(owner));
}

TEST_F(GeometryTest, SizeLoopTracksTheDragWithinTheMinimumSize) {
  HWND h = top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  recorder().handlers[WM_GETMINMAXINFO] = [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {250, 150};
    return 0;
  };
  pump();
  recorder().calls.clear();
  POINT corner{399, 299};  // the bottom-right corner of the frame
  pointer(PointerEventType::Move, corner);
  pointer(PointerEventType::Down, corner, PointerButton::Left);
  pointer(PointerEventType::Move, {320, 260}, PointerButton::None, 10);
  pointer(PointerEventType::Move, {200, 200}, PointerButton::None, 20);
  pointer(PointerEventType::Up, {200, 200}, PointerButton::Left, 30);
  pump();
  advance(40);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_EQ(recorder().count(WM_ENTERSIZEMOVE, h), 1);
  EXPECT_EQ(recorder().count(WM_EXITSIZEMOVE, h), 1);
  EXPECT_GE(recorder().count(WM_SIZING, h), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GeometryTest, CaptionDragMovesTheWindow) {
  HWND h = top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  pump();
  recorder().calls.clear();
  POINT caption{200, 110};
  pointer(PointerEventType::Down, caption, PointerButton::Left);
  pointer(PointerEventType::Move, {230, 140}, PointerButton::None, 10);
  pointer(PointerEventType::Up, {230, 140}, PointerButton::Left, 20);
  pump();
  advance(30);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 130);
  EXPECT_THAT(recorder().only({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}, h),
              ElementsAre(WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE));
}

// A click on the caption or the frame whose release the window took for itself before the loop
// ran (as a window does that looks ahead for the release to tell a click from a drag): later
// pointer moves, with no button held, neither move nor size the window.
TEST_F(GeometryTest, ClickWithoutDragLeavesTheFrameWhereItWas) {
  recorder().handlers[WM_NCLBUTTONDOWN] = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    MSG up{};
    while (PeekMessageW(&up, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE) ||
           PeekMessageW(&up, nullptr, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_REMOVE)) {
    }
    return DefWindowProcW(h, msg, w, l);
  };
  struct Case {
    POINT press;
    const char* part;
  };
  for (const Case& c : {Case{{200, 110}, "caption"}, Case{{100, 200}, "left edge"}, Case{{399, 299}, "corner"}}) {
    SCOPED_TRACE(c.part);
    HWND h = top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    recorder().calls.clear();
    pointer(PointerEventType::Move, c.press);
    pointer(PointerEventType::Down, c.press, PointerButton::Left);
    pointer(PointerEventType::Up, c.press, PointerButton::Left);
    pointer(PointerEventType::Move, {c.press.x + 40, c.press.y + 30}, PointerButton::None, 10);
    // The next click: a loop still running on the first would follow the move until this release.
    click({c.press.x + 40, c.press.y + 30}, 20);
    pump();
    advance(30);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(recorder().count(WM_ENTERSIZEMOVE, h), 1);
    EXPECT_EQ(recorder().count(WM_EXITSIZEMOVE, h), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(h);
    pump();
  }
}

// Input that comes in with the press is addressed before the loop takes the pointer: over the
// frame its moves are non-client moves and a quick click's release a non-client release. The
// click ends the loop at once, with no later move to end it; the quick drag moves the window by
// the drag and ends at its release.
TEST_F(GeometryTest, InputThatCameWithThePressIsTheLoops) {
  struct Case {
    POINT press;
    POINT release;
    const char* part;
    RECT after;
  };
  for (const Case& c : {Case{{200, 110}, {200, 110}, "caption click", {100, 100, 400, 300}},
                        Case{{100, 200}, {100, 200}, "left edge click", {100, 100, 400, 300}},
                        Case{{200, 110}, {240, 140}, "caption drag", {140, 130, 440, 330}},
                        Case{{399, 299}, {419, 289}, "corner drag off every window", {100, 100, 420, 290}}}) {
    SCOPED_TRACE(c.part);
    HWND h = top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    recorder().calls.clear();
    // A loop still running when the timer comes has missed the release; the timer ends it.
    bool missed_release = false;
    recorder().handlers[WM_TIMER] = [&](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
      if (GetCapture() == w) {
        missed_release = true;
        ReleaseCapture();
      }
      return 0;
    };
    SetTimer(h, 1, 50, nullptr);
    pointer(PointerEventType::Move, c.press);
    pointer(PointerEventType::Down, c.press, PointerButton::Left);
    pointer(PointerEventType::Move, c.release);
    pointer(PointerEventType::Up, c.release, PointerButton::Left);
    pump();
    KillTimer(h, 1);
    EXPECT_FALSE(missed_release);
    // Ended: nothing holds the pointer, and a later move leaves the window where it is.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(recorder().count(WM_EXITSIZEMOVE, h), 1);
    pointer(PointerEventType::Move, {c.release.x + 60, c.release.y + 50}, PointerButton::None, 10);
    advance(20);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, c.after.left);
    EXPECT_EQ(r.top, c.after.top);
    EXPECT_EQ(r.right, c.after.right);
    EXPECT_EQ(r.bottom, c.after.bottom);
    EXPECT_EQ(recorder().count(WM_ENTERSIZEMOVE, h), 1);
    recorder().handlers.erase(WM_TIMER);
    DestroyWindow(h);
    pump();
  }
}

TEST_F(GeometryTest, MetricsAndMonitorsComeFromTheBackendAndMayBeOverridden) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 800);
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  plat::set_system_metric(SM_CXVSCROLL, 15);
  EXPECT_EQ(GetSystemMetrics(2), 15);
  plat::reset_system_metrics();
  EXPECT_NE(GetSystemMetrics(2), 15);
  HMONITOR m = MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = 40;
  ASSERT_TRUE(GetMonitorInfoA(m, &mi));
  EXPECT_EQ(mi.rcWork.bottom, 560);
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 560);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), plat::sys_color(COLOR_BTNFACE));
  EXPECT_NE(GetSysColorBrush(COLOR_BTNFACE), nullptr);
}

TEST_F(GeometryTest, CursorsMapToBackendShapes) {
  HCURSOR we = LoadCursorA(nullptr, IDC_SIZEWE);
  ASSERT_NE(we, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), we);
  SetCursor(we);
  EXPECT_EQ(hb->cursor(), plat::CursorShape::SizeWE);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}

TEST_F(GeometryTest, TopmostWindowsStayAboveTheRest) {
  HWND tip = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND normal = top(0, 0, 10, 10);
  EXPECT_EQ(GetTopWindow(nullptr), tip);
  SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), tip);
  SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), normal);
  EXPECT_TRUE(GetWindowLongA(normal, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(normal, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(tip, GW_HWNDLAST), normal);
}

// Two overlapping captioned children: the back one brought to the front (or the front one sent
// to the back) shows the part of its caption and client that the other covered.
struct RestackCase {
  const char* name;
  void (*restack)(HWND back, HWND front);
};
void PrintTo(const RestackCase& c, std::ostream* os) { *os << c.name; }
class RestackTest : public UserTest, public ::testing::WithParamInterface<RestackCase> {
 protected:
  uint32_t rgb_at(POINT p) { return hb->screen_pixel(p) & 0x00FFFFFF; }
};

TEST_P(RestackTest, TheWindowNowInFrontShowsWhatWasCovered) {
  HBRUSH back_brush = CreateSolidBrush(RGB(200, 40, 40));
  HBRUSH front_brush = CreateSolidBrush(RGB(40, 40, 200));
  HWND parent = top(0, 0, 400, 400);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION;
  // The first child made stands in front of the later ones.
  HWND front = CreateWindowExA(0, recording_class(0, front_brush), "", style, 120, 20, 200, 150, parent, nullptr,
                               nullptr, nullptr);
  HWND back = CreateWindowExA(0, recording_class(0, back_brush), "", style, 20, 100, 200, 150, parent, nullptr,
                              nullptr, nullptr);
  pump();
  const int y_caption = 100 + GetSystemMetrics(SM_CYDLGFRAME) + 2;
  const POINT covered_caption{150, y_caption}, open_caption{60, y_caption}, covered_client{200, 160};
  ASSERT_EQ(rgb_at(covered_caption), 0x2828C8u);
  ASSERT_EQ(rgb_at(covered_client), 0x2828C8u);
  const uint32_t caption = rgb_at(open_caption);
  ASSERT_NE(caption, 0x2828C8u);

  GetParam().restack(back, front);
  pump();
  EXPECT_EQ(GetTopWindow(parent), back);
  EXPECT_EQ(rgb_at(covered_client), 0xC82828u);
  EXPECT_EQ(rgb_at(covered_caption), rgb_at(open_caption));
  EXPECT_NE(rgb_at(covered_caption), 0x2828C8u);
  // The front window's part that stays uncovered is left as it was.
  EXPECT_EQ(rgb_at({300, 60}), 0x2828C8u);
  DestroyWindow(parent);
  DeleteObject(back_brush);
  DeleteObject(front_brush);
}
INSTANTIATE_TEST_SUITE_P(
    Ways, RestackTest,
    ::testing::Values(
        RestackCase{"SetWindowPosTop",
                    [](HWND back, HWND) { SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        RestackCase{"BringWindowToTop", [](HWND back, HWND) { BringWindowToTop(back); }},
        RestackCase{"FrontSentToTheBottom",
                    [](HWND, HWND front) {
                      SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A modal dialog opened from an always-on-top window (a library mover over the floating
// palettes) must come up in front of it and take the clicks, however either is raised after.
TEST_F(GeometryTest, DialogOwnedByATopmostWindowStandsInFrontOfIt) {
  HWND palette = top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND mover = top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  EnableWindow(mover, FALSE);
  HWND dialog = CreateWindowExA(0, recording_class(), "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 200, mover,
                                nullptr, nullptr, nullptr);
  auto expect_dialog_in_front = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), mover);
    auto z = hb->z_order();
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], plat::surface_of_window(dialog));
    EXPECT_EQ(z[1], plat::surface_of_window(mover));
  };
  expect_dialog_in_front("created");
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  expect_dialog_in_front("dialog raised");
  SetWindowPos(palette, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(mover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  expect_dialog_in_front("owner raised");
  EXPECT_FALSE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  recorder().calls.clear();
  click({100, 100});
  pump();
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, dialog), 1);
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, mover), 0);
  // A window the program opens afterwards, owned by no one, still goes below the topmost band.
  HWND plain = top(0, 0, 10, 10);
  EXPECT_EQ(GetWindow(palette, GW_HWNDNEXT), plain);
}

}  // namespace
