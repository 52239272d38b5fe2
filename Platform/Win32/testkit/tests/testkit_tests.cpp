/*
 * Tests the kit at two levels. The InputScript tests run a script on a bare headless backend and
 * compare the events that reach a Log, with their times. The Desktop tests build a whole desktop,
 * script its input or advance its clock, and then look at window messages, pixels and recorded
 * side effects. Probe passes messages from its window procedure to the checks through a static
 * list that create() empties, so a test creates its windows before the input it wants to check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "broker.h"
#include "clock.h"
#include "desktop.h"
#include "font.h"
#include "gdi.h"
#include "input_codes.h"
#include "user_answers.h"
#include "user_session.h"
#include "win32_user.h"

namespace plat::test {
namespace {

using ::testing::ElementsAre;

// Keeps what the backend delivers, as "kind x,y @time" lines.
struct Log : BackendEvents {
  std::vector<std::string> lines;
  std::vector<PointerEvent> pointer;
  std::vector<KeyEvent> keys;
  std::vector<TabletEvent> tablet;
  // Subtracted from each event's time, so that the lines count from the start of the test; the
  // fixture sets it from the clock.
  uint64_t t0 = 1000;
  void add(const std::string& s, uint64_t time) { lines.push_back(s + " @" + std::to_string(time - t0)); }
  void on_pointer(const PointerEvent& e) override {
    pointer.push_back(e);
    // Indexed by the event type's number, so the names must stay in the order of the enum.
    static const char* names[] = {"move", "down", "up", "wheel", "leave"};
    add(std::string(names[int(e.type)]) + " " + std::to_string(e.screen.x) + "," + std::to_string(e.screen.y), e.time);
  }
  void on_key(const KeyEvent& e) override {
    keys.push_back(e);
    add(std::string(e.down ? "keydown " : "keyup ") + std::to_string(e.vk), e.time);
  }
  void on_tablet(const TabletEvent& e) override {
    tablet.push_back(e);
    static const char* names[] = {"in", "packet", "out"};
    add(std::string("pen ") + names[int(e.type)], e.time);
  }
  void on_focus(SurfaceId, bool) override {}
  void on_close_request(SurfaceId) override {}
  void on_expose(SurfaceId, const RECT&) override {}
  void on_surface_moved(SurfaceId, const RECT&) override {}
  void on_surface_shown(SurfaceId, bool) override {}
  void on_display_change() override {}
  void on_files_dropped(SurfaceId s, POINT, const std::vector<std::wstring>& paths) override {
    // The callback carries no time of its own, so the clock is read at delivery.
    add("drop " + std::to_string(s) + " " + std::to_string(paths.size()), Clock::instance().now_ms());
  }
  void on_external_clipboard(const std::map<UINT, std::vector<uint8_t>>& d) override {
    add("clipboard " + std::to_string(d.size()), Clock::instance().now_ms());
  }
};

// The script builder on its own backend, drained without a window layer.
class InputScriptTest : public ::testing::Test {
 protected:
  InputScriptTest() : input(backend) {
    backend.set_events(&log);
    log.t0 = Clock::instance().now_ms();
  }
  void drain() {
    // Events reach the log from inside wait(); the loop ends when it returns false, once a finite
    // script is used up.
    while (backend.wait(Backend::kNoTimeout)) {
    }
  }
  // Declared before the script, which holds a reference to it: members are built in this order and
  // destroyed in reverse.
  headless::HeadlessBackend backend;
  Log log;
  InputScript input;
};

TEST_F(InputScriptTest, DragIsSpreadOverItsSteps) {
  // 60 pixels in 6 steps is 10 a step. The first step comes one full interval after the press, at
  // 16, and the last at 6 * 16 = 96; release() adds no time, so the button goes up at 96 too.
  input.at(ms(0)).move_to({10, 10}).press(Button::Left).drag_by({60, 0}, 6, ms(16)).release(Button::Left);
  drain();
  EXPECT_THAT(log.lines, ElementsAre("move 10,10 @0", "down 10,10 @0", "move 20,10 @16", "move 30,10 @32",
                                     "move 40,10 @48", "move 50,10 @64", "move 60,10 @80",
                                     "move 70,10 @96", "up 70,10 @96"));
  EXPECT_EQ(log.pointer[3].modifiers, mk::LButton);  // the button is held while dragging
  // The last event is the release itself, which already reports the button as up.
  EXPECT_EQ(log.pointer.back().modifiers, 0u);
}

TEST_F(InputScriptTest, TypingShiftsCapitals) {
  input.type(L"aB");
  drain();
  // Two events for the small letter, then four for the capital: Shift down, B down, B up, Shift
  // up. Both letters use the capital's code as their key code, and only ch tells the case.
  ASSERT_EQ(log.keys.size(), 6u);
  EXPECT_EQ(log.keys[0].vk, UINT('A'));
  EXPECT_EQ(log.keys[0].ch, L'a');
  EXPECT_EQ(log.keys[2].vk, vk::Shift);
  EXPECT_EQ(log.keys[3].vk, UINT('B'));
  EXPECT_EQ(log.keys[3].ch, L'B');
  EXPECT_FALSE(log.keys[5].down);
}

TEST_F(InputScriptTest, PenStrokeIsAProximityBracketDrivingThePointer) {
  // Samples are 5 ms apart by default, giving 0, 5 and 10. Pressure above zero presses the button
  // at the first sample, and the zero of the last one releases it. The pointer takes whole pixels,
  // so 5.5,6.5 becomes 5,6.
  input.tablet_stroke({PenPoint{5.5, 6.5, 0.25, 10, -5}, PenPoint{8, 6.5, 0.75}, PenPoint{9, 6.5, 0}});
  drain();
  EXPECT_THAT(log.lines, ElementsAre("pen in @0", "pen packet @0", "move 5,6 @0", "down 5,6 @0",
                                     "pen packet @5", "move 8,6 @5", "pen packet @10", "move 9,6 @10",
                                     "up 9,6 @10", "pen out @10"));
  // Index 0 is the proximity event, so the three samples are at 1 to 3.
  EXPECT_DOUBLE_EQ(log.tablet[1].pressure, 0.25);
  EXPECT_DOUBLE_EQ(log.tablet[1].tilt_x, 10);
  EXPECT_EQ(log.tablet[1].buttons, 1u);
  EXPECT_EQ(log.tablet[3].buttons, 0u);
  EXPECT_EQ(log.tablet[0].pressure, 0);
}

TEST_F(DesktopTest, StartsAtTheSameTimeWithTheConfiguredFace) {
  EXPECT_EQ(desktop.clock().now(), 1000u);
  EXPECT_EQ(configured_face(), "DejaVu Sans");
  // The other tests reach the backend through this free function, so it must give the desktop's
  // own.
  EXPECT_EQ(current_backend(), &desktop.backend());
  EXPECT_EQ(std::string(current_backend()->name()), "headless");
}

TEST(Desktop, SideEffectsAndClipboard) {
  Desktop d;
  current_backend()->open_external(L"https://example.org", L"open");
  current_backend()->beep(0);
  EXPECT_EQ(d.recorded().shell_execute.size(), 1u);
  EXPECT_EQ(d.recorded().shell_execute[0].target, L"https://example.org");
  EXPECT_THAT(d.recorded().beeps, ElementsAre(0u));
  d.input().at(ms(10));
  d.external_clipboard({{1, {'x', 0}}});
  EXPECT_TRUE(d.run_until_idle());
  // The clock starts at 1000 and the script holds no input event, so reaching 1010 shows that the
  // clipboard change was placed at the script's time.
  EXPECT_GE(d.clock().now(), 1010u);  // the window layer's polling reads add a little
  EXPECT_EQ(d.clipboard().count(1), 1u);
}

TEST(DesktopConfig, MonitorsAndScreen) {
  Desktop d({.screen = {1600, 900}, .monitors = {{RECT{0, 0, 800, 900}}, {RECT{800, 0, 1600, 900}, RECT{800, 0, 1600, 860}}}});
  auto m = current_backend()->monitors();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_TRUE(m[0].primary);
  EXPECT_EQ(m[0].work.bottom, 900);  // no work area given: the whole monitor
  EXPECT_FALSE(m[1].primary);
  EXPECT_EQ(m[1].work.bottom, 860);
  EXPECT_EQ(current_backend()->screen_size().cx, 1600);

  SurfaceId s = current_backend()->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{10, 10, 20, 20}, L""});
  std::vector<uint32_t> px(100, 0xFFC0C0C0);
  // Presented before the surface is shown; the pixels must still be there afterwards.
  current_backend()->present(s, PixelView{px.data(), 10, 10, 10}, {});
  current_backend()->show_surface(s, true);
  EXPECT_EQ(d.screen_pixel({15, 15}), 0xFFC0C0C0u);
  // Outside the 10 by 10 surface at 10,10 the screen is opaque black.
  EXPECT_EQ(d.screen_image().at(5, 5), 0xFF000000u);
  EXPECT_EQ(d.surface_at({15, 15}), s);
}

TEST(DesktopConfig, ShortFormOfOneMonitor) {
  // The four numbers are one monitor's rectangle. The screen keeps its own height of 1080 although
  // the monitor ends at 1040.
  Desktop d({.screen = {1920, 1080}, .monitors = {{0, 0, 1920, 1040}}, .font = "DejaVu Sans"});
  auto m = current_backend()->monitors();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].rect.bottom, 1040);
  EXPECT_TRUE(m[0].primary);
  EXPECT_EQ(current_backend()->screen_size().cy, 1080);
}

TEST(DesktopSessions, EachDesktopIsItsOwnBrokerSession) {
  std::string first, second;
  {
    Desktop d;
    // The first desktop is gone before the second is made, so the names must differ even for
    // sessions that never overlap.
    first = broker::session();
  }
  {
    Desktop d;
    second = broker::session();
  }
  EXPECT_NE(first, second);
}


// ---- with the window layer ----

// A popup that paints itself silver and keeps the messages it gets.
struct Probe {
  // Shared by all Probe windows; each entry keeps its window handle.
  static inline std::vector<MSG> seen;
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      // BeginPaint marks the area as painted. Without it WM_PAINT would keep coming and the
      // desktop would not go idle.
      HDC dc = BeginPaint(h, &ps);
      RECT r{0, 0, 100, 50};
      HBRUSH b = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    // Only these kinds are kept, so tests can compare whole lists without mouse moves, key-ups or
    // focus messages in them.
    if (m == WM_TIMER || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_KEYDOWN || m == WM_CHAR)
      seen.push_back(MSG{h, m, wp, lp, 0, {}});
    return DefWindowProcW(h, m, wp, lp);
  }
  static HWND create(int x = 100, int y = 200) {
    // A class name can be registered only once in a process, so this runs on the first call and
    // later calls check the stored result.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = L"TestkitProbe";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    seen.clear();
    return CreateWindowExW(0, L"TestkitProbe", L"probe", WS_POPUP | WS_VISIBLE, x, y, 100, 50,
                           nullptr, nullptr, nullptr, nullptr);
  }
  static std::vector<UINT> messages() {
    std::vector<UINT> v;
    for (const MSG& m : seen) v.push_back(m.message);
    return v;
  }
};

TEST(DesktopWindows, PaintedPixelsReachWindowAndScreen) {
  Desktop d;
  HWND h = Probe::create();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(d.run_until_idle());
  EXPECT_EQ(d.window_pixel(h, {5, 5}), 0xFFC0C0C0u);
  // The popup has no frame and stands at 100,200, so its client point 5,5 is 105,205 on the
  // screen; 95 lies just left of it.
  EXPECT_EQ(d.screen_pixel({105, 205}), 0xFFC0C0C0u);
  EXPECT_EQ(d.screen_pixel({95, 205}), 0xFF000000u);
  // A point outside the window reads as 0, which differs from the screen's opaque black.
  EXPECT_EQ(d.window_pixel(h, {500, 5}), 0u);
}

TEST(DesktopWindows, ScriptedInputArrivesInClientCoordinates) {
  Desktop d;
  HWND h = Probe::create();
  d.input().at(ms(10)).move_to(h, {10, 20}).click().after(ms(5)).key(VK_ESCAPE);
  EXPECT_TRUE(d.run_until_idle());
  // Escape brings a WM_CHAR even though key() was given no character.
  EXPECT_THAT(Probe::messages(), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR));
  EXPECT_EQ(Probe::seen[0].lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(Probe::seen[2].wParam, WPARAM(VK_ESCAPE));
}

TEST(DesktopWindows, TypedTextArrivesAsTypedCharacterForCharacter) {
  // Each string is typed within one tick: keys of one time that share a key code (punctuation
  // has none, a capital shares its letter's) must still give their characters in order.
  for (const std::wstring text : {L"made/new.png", L"Sub\\fresh", L"a.b,c;d'e[f]g=h-i`j", L"sSsS..//",
                                  L"some/longer/folder/name/with.dots/and-Caps/in-Every/Part.png"}) {
    Desktop d;
    HWND h = Probe::create();
    // Handles what creating the window caused before any typing is scheduled.
    ASSERT_TRUE(d.run_until_idle());
    d.input().at(ms(10)).type(text);
    EXPECT_TRUE(d.run_until_idle());
    std::wstring got;
    for (const MSG& m : Probe::seen)
      if (m.message == WM_CHAR) got += static_cast<wchar_t>(m.wParam);
    EXPECT_EQ(got, text);
    DestroyWindow(h);
  }
}

TEST(DesktopWindows, TimersFireWhenTheirTimeHasPassed) {
  Desktop d;
  HWND h = Probe::create();
  d.run_until_idle();
  SetTimer(h, 7, 300, nullptr);
  // The timer is due at 300: 250 is too early, and the next 100 reach 350, past one tick but not
  // the second at 600.
  d.clock().advance(ms(250));
  EXPECT_TRUE(Probe::messages().empty());
  d.clock().advance(ms(100));
  ASSERT_THAT(Probe::messages(), ElementsAre(WM_TIMER));
  EXPECT_EQ(Probe::seen[0].wParam, 7u);
  // A timer that keeps coming back never lets the desktop go idle.
  EXPECT_FALSE(d.run_until_idle(ms(2000)));
  // One tick so far, and 2000 ms hold about six more at 300 ms each.
  EXPECT_GE(Probe::seen.size(), 6u);
  KillTimer(h, 7);
  EXPECT_TRUE(d.run_until_idle());
}

TEST(DesktopWindows, ScriptedInputRunsToItsEndBesideATimerThatKeepsComingBack) {
  Desktop d;
  HWND h = Probe::create();
  d.run_until_idle();
  SetTimer(h, 7, 100, nullptr);
  const uint64_t start = Clock::instance().now_ms();
  d.input().at(ms(250)).move_to(h, {10, 20}).click();
  // Ticks fall at 100 and 200 and the click at 250. The run must end there, before the tick at
  // 300, where waiting for idle would go on.
  EXPECT_TRUE(d.run_input());
  // The click and the two ticks before it, and no time beyond the click's.
  EXPECT_THAT(Probe::messages(), ElementsAre(WM_TIMER, WM_TIMER, WM_LBUTTONDOWN, WM_LBUTTONUP));
  EXPECT_LT(Clock::instance().now_ms() - start, 300u);
  // Nothing scheduled: it returns at once.
  EXPECT_TRUE(d.run_input());
  KillTimer(h, 7);
}

TEST(DesktopWindows, MessageBoxesTakeQueuedAnswers) {
  Desktop d;
  d.answers().message_box(IDNO).message_box(IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, L"Save changes?", L"Brisal", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Really?", L"Brisal", MB_YESNO), IDYES);
  // Both answers were used in the order queued; a box with none left throws instead of waiting.
  EXPECT_THROW(MessageBoxW(nullptr, L"Unexpected", L"Brisal", MB_OK), UnexpectedMessageBox);
}

TEST(DesktopWindows, WindowsDoNotOutliveTheirDesktop) {
  HWND h;
  {
    Desktop d;
    h = Probe::create();
    EXPECT_TRUE(IsWindow(h));
  }
  EXPECT_FALSE(IsWindow(h));
  Desktop d;
  // A new desktop must not inherit the surfaces of the old one's windows either.
  EXPECT_TRUE(d.backend().z_order().empty());
}

TEST(DesktopWindows, QuitIsTakenAndReported) {
  Desktop d;
  PostQuitMessage(3);
  EXPECT_TRUE(d.run_until_idle());
  EXPECT_EQ(d.quit_code(), 3);
}


TEST(DesktopWindows, AdvanceHandlesOnlyWhatIsDueMeanwhile) {
  Desktop d;
  HWND h = Probe::create();
  // Escape is due at 1100 and the click at 1500. The first advance stops at 1300 and must not jump
  // ahead to the click; the second, to 1600, takes it in.
  d.input().at(ms(100)).key(VK_ESCAPE).after(ms(400)).move_to(h, {1, 1}).click();
  d.clock().advance(ms(300));
  EXPECT_THAT(Probe::messages(), ElementsAre(WM_KEYDOWN, WM_CHAR));
  EXPECT_GE(d.clock().now(), 1300u);
  EXPECT_LT(d.clock().now(), 1310u);
  d.clock().advance(ms(300));
  EXPECT_THAT(Probe::messages(), ElementsAre(WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP));
  EXPECT_GE(d.clock().now(), 1600u);
}

TEST(DesktopWindows, IdleHookRunsWhenNothingIsDue) {
  Desktop d;
  HWND h = Probe::create();
  int idle = 0;
  d.on_idle([&] {
    // Only the first call adds input. The desktop handles it, goes idle again and calls the hook a
    // second time; that call adds nothing, so the run ends with a count of 2.
    if (++idle == 1) d.input().after(ms(50)).move_to(h, {2, 2}).click();
  });
  EXPECT_TRUE(d.run_until_idle());
  EXPECT_EQ(idle, 2);
  EXPECT_THAT(Probe::messages(), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
  EXPECT_GE(d.clock().now(), 1050u);
  EXPECT_LT(d.clock().now(), 1100u);
}


TEST(DesktopWindows, SpySeesMessagesInOrderAndKeepsTheWindowWorking) {
  Desktop d;
  HWND a = Probe::create();
  // The first window ends at x = 200, so this one at 300 does not cover the point clicked later.
  HWND b = Probe::create(300, 200);
  d.run_until_idle();
  // The first window must have the focus before the spy is set, or moving it to the other would
  // send no WM_KILLFOCUS.
  SetFocus(a);
  auto& spy = d.spy(a);
  SetFocus(b);
  d.input().move_to(a, {3, 3}).click();
  d.run_until_idle();
  spy.expect_sequence({WM_KILLFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP});
  EXPECT_FALSE(spy.saw_sequence({WM_LBUTTONUP, WM_LBUTTONDOWN}));
  // Catches the expected failure, so the test passes only if the spy reports one containing this
  // text.
  EXPECT_NONFATAL_FAILURE(spy.expect_sequence({WM_LBUTTONUP, WM_LBUTTONDOWN}), "expected in order");
  for (const SpiedMessage& m : spy.received()) {
    if (m.message == WM_KILLFOCUS) {
      EXPECT_EQ(reinterpret_cast<HWND>(m.wparam), b);  // the new focus
    }
  }
  EXPECT_EQ(Probe::seen.size(), 2u);  // the window's own procedure still runs
  EXPECT_EQ(d.window_pixel(a, {1, 1}), 0xFFC0C0C0u);
}

// Pixel read-back goes through the window core's public session calls: a child window's pixels
// lie in its top-level's surface, behind the frame and the child's own offset.
TEST(DesktopWindows, ChildPixelsAreReadFromTheirTopLevel) {
  Desktop d;
  EXPECT_EQ(attached_backend(), &d.backend());
  // Static because the window classes, registered once, go on using the brushes after this test
  // returns.
  static const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  static const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  static const bool registered = [] {
    WNDCLASSA wc{};
    // No paint code is needed: the default procedure erases the background with the class brush.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = red;
    wc.lpszClassName = "PixelTop";
    RegisterClassA(&wc);
    wc.hbrBackground = blue;
    wc.lpszClassName = "PixelChild";
    RegisterClassA(&wc);
    return true;
  }();
  ASSERT_TRUE(registered);
  HWND top = CreateWindowExA(0, "PixelTop", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "PixelChild", "child", WS_CHILD | WS_VISIBLE, 10, 12, 30, 20, top, nullptr,
                               nullptr, nullptr);
  d.run_until_idle();
  // Read back with red in the high colour byte, while RGB() puts it in the lowest.
  EXPECT_EQ(d.window_pixel(top, {5, 5}), 0xFFFF0000u);
  EXPECT_EQ(d.window_pixel(child, {0, 0}), 0xFF0000FFu);
  // The last pixel of the 30 by 20 child, which proves its far corner is placed right as well.
  EXPECT_EQ(d.window_pixel(child, {29, 19}), 0xFF0000FFu);
  EXPECT_EQ(d.window_pixel(top, {10 + 30, 12}), 0xFFFF0000u);  // just beside the child
  EXPECT_EQ(d.window_pixel(nullptr, {0, 0}), 0u);
  DestroyWindow(top);
}

}  // namespace
}  // namespace plat::test
