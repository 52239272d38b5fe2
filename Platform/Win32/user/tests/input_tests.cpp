// Input routing, focus and activation, the key state tables, hooks and the tablet messages.
#include <algorithm>
#include <stdexcept>

#include "user_fixture.h"
#include "user_tablet.h"
#include "win32_kernel.h"

using namespace user_test;
using ::testing::ElementsAre;
using plat::PointerButton;

namespace {

class InputTest : public UserTest {};

// The window's corner is at (100, 100), so a pointer at (90, 80) reads as 90 - 100 = -10 and 80 -
// 100 = -20. The signed GET_X_LPARAM is needed: a plain LOWORD would give 65526.
TEST_F(InputTest, CaptureSendsOutsideMovesWithNegativeCoordinates) {
  HWND h = top(100, 100, 50, 50);
  pump();
  SetCapture(h);
  pointer(PointerEventType::Move, {90, 80});
  pump();
  const Call* move = recorder().last(WM_MOUSEMOVE, h);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(GET_X_LPARAM(move->lparam), -10);
  EXPECT_EQ(GET_Y_LPARAM(move->lparam), -20);
  HWND other = top(0, 0, 50, 50);
  recorder().calls.clear();
  // The capture passes straight from one window to the other with no release between, and the
  // window that loses it must still hear of it, exactly once.
  SetCapture(other);
  EXPECT_EQ(recorder().count(WM_CAPTURECHANGED, h), 1);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DisabledWindowsGetNoMouseInput) {
  HWND p = top(0, 0, 100, 100);
  HWND c = child(p, 10, 10, 30, 30);
  pump();
  EnableWindow(c, FALSE);
  EXPECT_EQ(recorder().last(WM_ENABLE, c)->wparam, 0u);
  click({20, 20});
  pump();
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, c), 0);
  // A click on a disabled child goes to its enabled parent.
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, p), 1);
  EnableWindow(p, FALSE);
  click({50, 50});
  pump();
  // The recorder was not cleared, so this 1 is still the press that came through the disabled
  // child; the click at (50, 50) has added nothing.
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, p), 1);
}

TEST_F(InputTest, MouseActivateFourSwallowsTheClickAndKeepsActivation) {
  HWND a = top(0, 0, 100, 100);
  HWND b = top(200, 0, 100, 100);
  // With a active, the click on b has to ask b whether it wants to be activated. That answer is
  // what the test varies.
  SetActiveWindow(a);
  pump();
  recorder().handlers[WM_MOUSEACTIVATE] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; };
  click({250, 50});
  pump();
  EXPECT_EQ(recorder().count(WM_MOUSEACTIVATE, b), 1);
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, b), 0);
  EXPECT_EQ(GetActiveWindow(), a);
  // Without the handler the default procedure answers, so the same click now both activates b and
  // reaches it. The press count of 1 belongs to this second click.
  recorder().handlers.erase(WM_MOUSEACTIVATE);
  click({250, 50});
  pump();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, b), 1);
}

// The second field is the message expected for the second press of a quick pair, given the class
// style in the first.
struct DoubleCase {
  UINT class_style;
  UINT second;
};
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << (c.class_style ? "dblclks" : "plain"); }
class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleClickTest, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND h = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, GetParam().class_style);
  pump();
  click({10, 10});
  // One pixel away and 100 ms later, close enough to pair with the first click. It is only due
  // after that time, hence the advance below.
  click({11, 10}, 100);
  pump();
  advance(100);
  auto downs = recorder().only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, h);
  EXPECT_THAT(downs, ElementsAre(WM_LBUTTONDOWN, GetParam().second));
}
INSTANTIATE_TEST_SUITE_P(Styles, DoubleClickTest,
                         ::testing::Values(DoubleCase{CS_DBLCLKS, WM_LBUTTONDBLCLK}, DoubleCase{0, WM_LBUTTONDOWN}));

TEST_F(InputTest, SetCursorComesBeforeEachMouseMove) {
  HWND h = top(0, 0, 100, 100);
  pump();
  recorder().calls.clear();
  pointer(PointerEventType::Move, {10, 10});
  pump();
  EXPECT_THAT(recorder().only({WM_SETCURSOR, WM_MOUSEMOVE}, h), ElementsAre(WM_SETCURSOR, WM_MOUSEMOVE));
}

// The packed position GetMessagePos gave inside the latest WM_SETCURSOR. The tests read each half
// through a short, since screen coordinates are signed.
DWORD g_cursor_message_pos = 0;
LRESULT cursor_handler_noting_the_message_pos(HWND, UINT, WPARAM, LPARAM) {
  g_cursor_message_pos = GetMessagePos();
  // TRUE tells the sender that the cursor is dealt with, so default processing stops here.
  return TRUE;
}

// The cursor handler learns where the move it is sent for happened, each time, not where the
// message taken before it did.
TEST_F(InputTest, TheCursorHandlerSeesThePlaceOfTheMoveItIsSentFor) {
  top(0, 0, 400, 400);
  pump();
  recorder().handlers[WM_SETCURSOR] = cursor_handler_noting_the_message_pos;
  // Two different places are needed: a handler that saw the position of the message before would
  // read (300, 300) during the second move and fail there.
  for (POINT p : {POINT{300, 300}, POINT{320, 310}}) {
    pointer(PointerEventType::Move, p);
    pump();
    EXPECT_EQ(static_cast<short>(LOWORD(g_cursor_message_pos)), p.x);
    EXPECT_EQ(static_cast<short>(HIWORD(g_cursor_message_pos)), p.y);
  }
  // A press asks for the cursor as well, so the position must follow a click just as it follows a
  // bare move.
  click({40, 50});
  pump();
  EXPECT_EQ(static_cast<short>(LOWORD(g_cursor_message_pos)), 40);
  EXPECT_EQ(static_cast<short>(HIWORD(g_cursor_message_pos)), 50);
  recorder().handlers.erase(WM_SETCURSOR);
}

// A cursor handler that takes the mouse messages waiting, the move it is sent for among them.
LRESULT cursor_handler_taking_the_mouse_messages(HWND, UINT, WPARAM, LPARAM) {
  // Each message is removed and dispatched from inside the handler, so the window gets its move
  // while the WM_SETCURSOR sent for that move is still running.
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) DispatchMessageA(&m);
  return TRUE;
}

// When the cursor handler took the move itself, the move stays the message the thread took last:
// afterwards GetMessagePos is where the pointer went, not where the message before the move was.
TEST_F(InputTest, AMoveTheCursorHandlerTookIsTheLastMessageAfterIt) {
  HWND h = top(0, 0, 400, 400);
  pump();
  pointer(PointerEventType::Move, {30, 40});
  pump();
  // Fixes the older position, so that a wrong answer at the end would show up as (30, 40) instead
  // of (300, 310).
  ASSERT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(30, 40)));
  recorder().handlers[WM_SETCURSOR] = cursor_handler_taking_the_mouse_messages;
  recorder().calls.clear();
  pointer(PointerEventType::Move, {300, 310});
  pump();
  recorder().handlers.erase(WM_SETCURSOR);
  // The handler has already dispatched the move; it must not be delivered a second time once the
  // handler returns.
  EXPECT_EQ(recorder().count(WM_MOUSEMOVE, h), 1);
  EXPECT_EQ(static_cast<short>(LOWORD(GetMessagePos())), 300);
  EXPECT_EQ(static_cast<short>(HIWORD(GetMessagePos())), 310);
}

// Asking the queue anything takes in the input that waits behind the message in hand.
LRESULT cursor_handler_looking_at_the_queue(HWND, UINT, WPARAM, LPARAM) {
  MSG m;
  // The key filter and PM_NOREMOVE leave the mouse messages alone and take nothing out. The only
  // effect wanted is that the queue pulls in waiting input.
  PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
  return TRUE;
}

// A cursor handler that looks at the queue takes in the moves behind the one it is sent for: the
// window still gets them in the order the pointer made them, the last place last.
TEST_F(InputTest, MovesComeInTheirOrderWhenTheCursorHandlerLooksAtTheQueue) {
  HWND h = top(0, 0, 100, 100);
  pump();
  recorder().handlers[WM_SETCURSOR] = cursor_handler_looking_at_the_queue;
  recorder().calls.clear();
  // All five moves wait before the pump starts. Their x rises from 10 to 50, so a sorted list of x
  // values is the same as the right order.
  for (int x = 10; x <= 50; x += 10) pointer(PointerEventType::Move, {x, 20});
  pump();
  std::vector<int> seen;
  for (const auto& c : recorder().calls)
    if (c.hwnd == h && c.msg == WM_MOUSEMOVE) seen.push_back(static_cast<short>(LOWORD(c.lparam)));
  // Waiting moves may be folded together, so no exact count is asked for. At least one must have
  // come, because back() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
  EXPECT_EQ(seen.back(), 50);
  recorder().handlers.erase(WM_SETCURSOR);
}

// Moves that wait together come as one message; the path still holds each of them, the press
// and the release, newest first from the point asked for.
TEST_F(InputTest, ThePointerPathKeepsEveryMoveThatCameFoldedIntoOneMessage) {
  HWND h = top(0, 0, 200, 200);
  pump();
  recorder().calls.clear();
  pointer(PointerEventType::Down, {10, 10}, PointerButton::Left);
  const std::vector<POINT> zigzag{{30, 40}, {50, 10}, {70, 40}, {90, 10}};
  for (POINT p : zigzag) pointer(PointerEventType::Move, p);
  pump();
  // The four zigzag points reach the window as a single WM_MOUSEMOVE, which is why the program
  // needs the path to recover the corners between.
  EXPECT_EQ(recorder().count(WM_MOUSEMOVE, h), 1);
  const Call* move = recorder().last(WM_MOUSEMOVE, h);
  ASSERT_NE(move, nullptr);
  // The time of 0 leaves the search to the coordinates alone; the timed request further down uses
  // the stamp returned here.
  const MOUSEMOVEPOINT newest{90, 10, 0, 0};
  MOUSEMOVEPOINT got[8] = {};
  // Eight places leave room for older points behind the five that are compared, such as the move
  // that leads to the press.
  const int n = GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &newest, got, 8, GMMP_USE_DISPLAY_POINTS);
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i < n; ++i) path.emplace_back(got[i].x, got[i].y);
  // The fixture's press comes after a move to its point.
  ASSERT_GE(n, 5);
  EXPECT_THAT(std::vector(path.begin(), path.begin() + 5),
              ElementsAre(std::pair(90, 10), std::pair(70, 40), std::pair(50, 10), std::pair(30, 40), std::pair(10, 10)));
  // Asking with the time as well finds the same point; fewer places take the newest ones.
  const MOUSEMOVEPOINT timed{90, 10, got[0].time, 0};
  MOUSEMOVEPOINT two[2] = {};
  ASSERT_EQ(GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &timed, two, 2, GMMP_USE_DISPLAY_POINTS), 2);
  // Index 0 is the point asked for, (90, 10), so index 1 is the one just before it, (70, 40).
  EXPECT_EQ(two[1].x, 70);
  EXPECT_EQ(two[1].y, 40);
}

TEST_F(InputTest, ThePointerPathRefusesBadRequestsAndForgetsItsOldestPoints) {
  top(0, 0, 200, 200);
  pump();
  pointer(PointerEventType::Move, {5, 5});
  pump();
  const MOUSEMOVEPOINT known{5, 5, 0, 0};
  MOUSEMOVEPOINT out[4] = {};
  struct Case {
    UINT size;
    int count;
    DWORD resolution;
    DWORD error;
  };
  // Each row spoils one argument of an otherwise valid request, so the error can only be due to
  // that one: a size one byte short, no places, one place too many, an unsupported resolution. The
  // array holds just four points, so the oversized count has to be refused before anything is
  // written.
  const Case cases[] = {
      {sizeof(MOUSEMOVEPOINT) - 1, 4, GMMP_USE_DISPLAY_POINTS, ERROR_INVALID_PARAMETER},
      {sizeof(MOUSEMOVEPOINT), 0, GMMP_USE_DISPLAY_POINTS, ERROR_INVALID_PARAMETER},
      {sizeof(MOUSEMOVEPOINT), kMouseMovePointHistory + 1, GMMP_USE_DISPLAY_POINTS, ERROR_INVALID_PARAMETER},
      {sizeof(MOUSEMOVEPOINT), 4, 2, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetMouseMovePoints(c.size, &known, out, c.count, c.resolution), -1);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The point is in the path but its time is not. That is a well-formed request with no match, so
  // the error differs from the one for bad arguments.
  const MOUSEMOVEPOINT wrong_time{5, 5, 1, 0};
  SetLastError(0);
  EXPECT_EQ(GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &wrong_time, out, 4, GMMP_USE_DISPLAY_POINTS), -1);
  EXPECT_EQ(GetLastError(), ERROR_POINT_NOT_FOUND);
  // The path keeps its newest points only.
  for (int i = 0; i < kMouseMovePointHistory; ++i) pointer(PointerEventType::Move, {10 + i % 100, 10 + i / 100});
  pump();
  // As many newer moves as the path can hold have pushed (5, 5) out. None of them can stand in for
  // it, since their coordinates start at 10.
  EXPECT_EQ(GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &known, out, 4, GMMP_USE_DISPLAY_POINTS), -1);
  // Repeats the loop's formula for its final index. Index 63, for example, gives (73, 10), while
  // index 100 would wrap to (10, 11); within a hundred columns no two neighbouring moves share a
  // place.
  const MOUSEMOVEPOINT last{10 + (kMouseMovePointHistory - 1) % 100, 10 + (kMouseMovePointHistory - 1) / 100, 0, 0};
  EXPECT_EQ(GetMouseMovePoints(sizeof(MOUSEMOVEPOINT), &last, out, 4, GMMP_USE_DISPLAY_POINTS), 4);
}

// A cursor or activation handler that looks at the queue takes in the input behind the press
// (its release): the press still comes first.
TEST_F(InputTest, APressComesBeforeItsReleaseWhenTheCursorHandlerLooksAtTheQueue) {
  HWND h = top(0, 0, 100, 100);
  pump();
  recorder().handlers[WM_SETCURSOR] = cursor_handler_looking_at_the_queue;
  recorder().calls.clear();
  // The release already waits behind the press when the press asks for its cursor, so the
  // handler's look brings it into the queue early.
  click({10, 10});
  pump();
  EXPECT_THAT(recorder().only({WM_LBUTTONDOWN, WM_LBUTTONUP}, h), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
  // A swallowed press leaves its release alone in the queue, as before.
  recorder().handlers[WM_MOUSEACTIVATE] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; };
  HWND other = top(200, 0, 100, 100);
  // The other window must be inactive when clicked, otherwise it would not be asked about
  // activation and could not swallow the press.
  SetActiveWindow(h);
  pump();
  recorder().calls.clear();
  click({250, 50});
  pump();
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, other), 0);
  recorder().handlers.erase(WM_MOUSEACTIVATE);
  recorder().handlers.erase(WM_SETCURSOR);
}

TEST_F(InputTest, TrackMouseEventReportsTheLeave) {
  HWND p = top(0, 0, 100, 100);
  HWND c = child(p, 10, 10, 20, 20);
  pump();
  // The pointer has to be over the child before the leave is asked for, so that the next move, to
  // (60, 60) on the parent alone, is a real departure.
  pointer(PointerEventType::Move, {15, 15});
  pump();
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, c, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  pointer(PointerEventType::Move, {60, 60});
  pump();
  EXPECT_EQ(recorder().count(WM_MOUSELEAVE, c), 1);
  pointer(PointerEventType::Move, {70, 70});
  pump();
  // A leave request is used up by its first report: moving on outside the child adds no second
  // message.
  EXPECT_EQ(recorder().count(WM_MOUSELEAVE, c), 1);
}

// Nonzero makes the hook below swallow left presses. It is global, like the list of what was seen,
// because a hook procedure has no parameter for the test's own data.
LRESULT g_hook_result = 0;
std::vector<UINT> g_hook_seen;
HHOOK g_hook = nullptr;
LRESULT CALLBACK mouse_hook(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) g_hook_seen.push_back(static_cast<UINT>(w));
  // Returning nonzero without calling the next hook drops the message. Only the press is treated
  // so; its release is still passed on.
  if (w == WM_LBUTTONDOWN && g_hook_result) return g_hook_result;
  return CallNextHookEx(g_hook, code, w, l);
}

TEST_F(InputTest, MouseHookSeesButtonsBeforeTheirTargetAndMaySwallowThem) {
  HWND h = top(0, 0, 100, 100);
  pump();
  g_hook_seen.clear();
  g_hook = SetWindowsHookExA(WH_MOUSE, mouse_hook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  // The check runs inside the window's own handler, which proves the order: by the time the press
  // arrives, the hook must have noted it as its latest message.
  recorder().handlers[WM_LBUTTONDOWN] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    EXPECT_FALSE(g_hook_seen.empty());
    EXPECT_EQ(g_hook_seen.back(), WM_LBUTTONDOWN);
    return 0;
  };
  click({10, 10});
  pump();
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, h), 1);
  g_hook_result = 1;
  click({10, 10}, 1000);
  advance(1000);
  // Still the first click's press, as the second was swallowed by the hook.
  EXPECT_EQ(recorder().count(WM_LBUTTONDOWN, h), 1);
  // Back to zero, since the value outlives this test and would make a later use of the hook
  // swallow presses too.
  g_hook_result = 0;
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
}

int g_idle_calls = 0;
HHOOK g_idle_hook = nullptr;
LRESULT CALLBACK throwing_idle_hook(int code, WPARAM w, LPARAM l) {
  // Only the first call throws, and it counts itself before doing so, so the counter shows whether
  // the hook was entered at all.
  if (++g_idle_calls == 1) throw std::runtime_error("the first idle call fails");
  return CallNextHookEx(g_idle_hook, code, w, l);
}

// A failure in one idle call that the program catches and goes on from: the thread's later
// waits still call the hook (a stuck guard would switch every idle hook off for good).
TEST_F(InputTest, AnIdleHookThatThrowsIsStillCalledAtTheNextWait) {
  top(0, 0, 100, 100);
  pump();
  g_idle_calls = 0;
  g_idle_hook = SetWindowsHookExA(WH_FOREGROUNDIDLE, throwing_idle_hook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_idle_hook, nullptr);
  // With no input waiting the thread goes idle and calls the hook, and the exception must travel
  // through the wait to the caller.
  EXPECT_THROW(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT), std::runtime_error);
  EXPECT_EQ(g_idle_calls, 1);
  // A wait that skipped the hook would time out just the same; the count of 2 on the next line is
  // what shows that it was called again.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(g_idle_calls, 2);
  EXPECT_TRUE(UnhookWindowsHookEx(g_idle_hook));
}

TEST_F(InputTest, KeysCarryRepeatAndReleaseBitsAndTranslateToCharacters) {
  HWND h = top(0, 0, 100, 100);
  SetFocus(h);
  pump();
  recorder().calls.clear();
  key('Q', true, L'q');
  key('Q', true, L'q');
  key('Q', false);
  pump();
  std::vector<LPARAM> lps;
  for (auto& c : recorder().calls)
    if (c.msg == WM_KEYDOWN || c.msg == WM_KEYUP) lps.push_back(c.lparam);
  ASSERT_EQ(lps.size(), 3u);
  // Bit 30 tells whether the key was already down, so it is clear for the first press and set for
  // the repeat. Bit 31 marks a release.
  EXPECT_FALSE(lps[0] & (1 << 30));
  EXPECT_TRUE(lps[1] & (1 << 30));
  EXPECT_TRUE(lps[2] & (1u << 31));
  // One character for each press, the repeat included, and none for the release.
  EXPECT_EQ(recorder().count(WM_CHAR, h), 2);
  EXPECT_EQ(recorder().last(WM_CHAR, h)->wparam, static_cast<WPARAM>('q'));
  // Alt makes system keys.
  key(VK_MENU, true);
  key('F', true, L'f');
  key('F', false);
  key(VK_MENU, false);
  pump();
  // Alt itself and the F pressed under it both come as system key presses, but only F has a
  // character to translate.
  EXPECT_GE(recorder().count(WM_SYSKEYDOWN, h), 2);
  EXPECT_EQ(recorder().count(WM_SYSCHAR, h), 1);
}

TEST_F(InputTest, AsyncKeyStateReportsPressesSinceTheLastQuery) {
  HWND h = top(0, 0, 10, 10);
  SetFocus(h);
  pump();
  key(VK_ESCAPE, true);
  key(VK_ESCAPE, false);
  // No pump stands between the keys and this query, so the answer may not depend on key messages
  // having been taken. Asking clears the low bit, hence the 0 on the next line.
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1);  // released, but pressed since the last query
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  key(VK_SHIFT, true);
  // The high bit of the returned short means the key is down now, which makes the value negative.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  pump();
  // GetKeyState follows the messages the thread has taken, so it is only asked after the pump.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  BYTE keys[256];
  GetKeyboardState(keys);
  EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
  // A plain Shift event is also entered as the left Shift key.
  EXPECT_TRUE(keys[VK_LSHIFT] & 0x80);
  key(VK_SHIFT, false);
  pump();
}

TEST_F(InputTest, WheelGoesToTheFocusWindowWithKeyFlags) {
  HWND a = top(0, 0, 100, 100);
  HWND b = top(200, 0, 100, 100);
  SetFocus(b);
  pump();
  plat::PointerEvent e;
  e.type = PointerEventType::Wheel;
  // The pointer is over a while the focus is on b, so the receiver shows which of the two decides.
  e.screen = {10, 10};
  e.wheel_delta = -120;
  e.modifiers = MK_CONTROL;
  hb->schedule(plat::Clock::instance().now_ms(), e);
  pump();
  const Call* w = recorder().last(WM_MOUSEWHEEL);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->hwnd, b);
  // The high word of wparam carries the signed turn and the low word the key flags, so both are
  // unpacked separately.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w->wparam), -120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(w->wparam) & MK_CONTROL, MK_CONTROL);
  (void)a;
}

TEST_F(InputTest, KillFocusNamesTheNewFocus) {
  HWND p = top(0, 0, 100, 100);
  HWND a = child(p, 0, 0, 10, 10);
  HWND b = child(p, 20, 0, 10, 10);
  SetFocus(a);
  recorder().calls.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_THAT(recorder().only({WM_KILLFOCUS, WM_SETFOCUS}), ElementsAre(WM_KILLFOCUS, WM_SETFOCUS));
  // Each message names the other party: the loser hears who takes the focus, the winner who had
  // it.
  EXPECT_EQ(recorder().last(WM_KILLFOCUS, a)->wparam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(recorder().last(WM_SETFOCUS, b)->wparam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(InputTest, ActivateAppReachesHiddenTopLevels) {
  HWND shown = top(0, 0, 100, 100);
  // Made without WS_VISIBLE and with no size, so it can only hear of the change as a top-level
  // window of the program, not by being active.
  HWND hidden = CreateWindowExA(0, recording_class(), "", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(shown);
  pump();
  recorder().calls.clear();
  hb->schedule(plat::Clock::instance().now_ms(), plat::headless::FocusChange{plat::surface_of_window(shown), false});
  pump();
  ASSERT_EQ(recorder().count(WM_ACTIVATEAPP, hidden), 1);
  EXPECT_EQ(recorder().last(WM_ACTIVATEAPP, hidden)->wparam, 0u);
  EXPECT_EQ(recorder().count(WM_ACTIVATEAPP, shown), 1);
  // The desktop took the focus away from the whole program, so no window is active until it comes
  // back; then the earlier one is active again.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  hb->schedule(plat::Clock::instance().now_ms(), plat::headless::FocusChange{plat::surface_of_window(shown), true});
  pump();
  EXPECT_EQ(recorder().last(WM_ACTIVATEAPP, hidden)->wparam, 1u);
  EXPECT_EQ(GetActiveWindow(), shown);
}

TEST_F(InputTest, ActivationSendsItsMessagesInOrder) {
  HWND a = top(0, 0, 100, 100);
  HWND b = top(200, 0, 100, 100);
  SetActiveWindow(a);
  recorder().calls.clear();
  SetActiveWindow(b);
  EXPECT_THAT(recorder().only({WM_NCACTIVATE, WM_ACTIVATE}, a), ElementsAre(WM_NCACTIVATE, WM_ACTIVATE));
  EXPECT_EQ(LOWORD(recorder().last(WM_ACTIVATE, a)->wparam), WA_INACTIVE);
  EXPECT_EQ(LOWORD(recorder().last(WM_ACTIVATE, b)->wparam), WA_ACTIVE);
  EXPECT_EQ(GetFocus(), b);  // the default procedure gives the focus to the active window
  HWND field = child(a, 0, 0, 10, 10);
  // Focusing a child of the inactive window also activates that window, so a is active again when
  // the switch to b and back begins.
  SetFocus(field);
  SetActiveWindow(b);
  SetActiveWindow(a);
  EXPECT_EQ(GetFocus(), field);  // and back to the child that had it
}

TEST_F(InputTest, WindowFromPointSkipsHiddenClickThroughAndOutsideRegions) {
  HWND under = top(0, 0, 100, 100);
  HWND through = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  // The later window lies in front, yet its layered and transparent styles together let the point
  // fall through to the one below.
  EXPECT_EQ(WindowFromPoint({50, 50}), under);
  HWND shaped = top(0, 0, 100, 100);
  // The system owns the region from here on, so the test does not delete it. (10, 10) is within
  // its 20 by 20 square and (50, 50) is not.
  SetWindowRgn(shaped, CreateRectRgn(0, 0, 20, 20), FALSE);
  EXPECT_EQ(WindowFromPoint({10, 10}), shaped);
  EXPECT_EQ(WindowFromPoint({50, 50}), under);
  ShowWindow(shaped, SW_HIDE);
  EXPECT_EQ(WindowFromPoint({10, 10}), under);
  ShowWindow(through, SW_HIDE);
  // Colour-key pixels of a layered window are transparent to the mouse as well.
  HWND keyed = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 0, LWA_COLORKEY);
  HDC dc = GetDC(keyed);
  // Only the left half is painted in the key colour: x = 10 falls through to the window below, x =
  // 70 hits the layered one.
  RECT left{0, 0, 50, 100};
  HBRUSH key_brush = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &left, key_brush);
  DeleteObject(key_brush);
  ReleaseDC(keyed, dc);
  EXPECT_EQ(WindowFromPoint({10, 10}), under);
  EXPECT_EQ(WindowFromPoint({70, 10}), keyed);
}

struct TabletCase {
  std::vector<plat::TabletEvent::Type> events;
  std::vector<UINT> messages;
};
void PrintTo(const TabletCase& c, std::ostream* os) { *os << c.events.size() << " events"; }
class TabletTest : public ::testing::TestWithParam<TabletCase> {};

TEST_P(TabletTest, EventsBecomeTabletMessages) {
  // A fresh translator for each case starts with the pen away, which the cases without a
  // ProximityIn depend on.
  plat::TabletTranslator t;
  std::vector<UINT> got;
  uint32_t last_serial = 0;
  for (auto type : GetParam().events) {
    plat::TabletEvent e;
    e.type = type;
    e.pressure = 0.5;
    std::optional<plat::TabletPacket> p;
    for (auto& m : t.translate(e, &p)) got.push_back(m.message);
    if (p) {
      // Serials must rise strictly, and because the comparison starts from 0, no packet may carry
      // serial 0. Events that yield no packet are passed over.
      EXPECT_GT(p->serial, last_serial);
      last_serial = p->serial;
    }
  }
  EXPECT_EQ(got, GetParam().messages);
}

using TT = plat::TabletEvent::Type;
// Coming near gives two messages, proximity and cursor, so the four events of the first case make
// five messages. Leaving when the pen was never near makes none.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TabletTest,
    ::testing::Values(
        TabletCase{{TT::ProximityIn, TT::Packet, TT::Packet, TT::ProximityOut},
                   {WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET, WM_TABLET_PACKET, WM_TABLET_PROXIMITY}},
        // A packet without a proximity report announces the pen first.
        TabletCase{{TT::Packet}, {WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET}},
        TabletCase{{TT::ProximityOut}, {}}));

// The top-level window owning the one under the pen gets the messages (a child would leave
// them to its default procedure); each names a packet that the store still holds.
TEST_F(InputTest, TabletMessagesReachTheTopLevelOwningTheWindowUnderThePen) {
  HWND h = top(0, 0, 100, 100);
  HWND c = child(h, 20, 20, 60, 60);
  pump();
  for (TT type : {TT::ProximityIn, TT::Packet}) {
    plat::TabletEvent e;
    e.type = type;
    // Inside the child, which covers 20 to 80 both ways. The fractions would be lost if the
    // position were rounded to whole pixels on its way.
    e.x = 40.5;
    e.y = 30.25;
    e.pressure = type == TT::Packet ? 0.75 : 0;
    e.kind = plat::PenKind::Eraser;
    hb->schedule(plat::Clock::instance().now_ms(), e);
  }
  pump();
  EXPECT_EQ(recorder().only({WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET}, c).size(), 0u);
  EXPECT_THAT(recorder().only({WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET}, h),
              ElementsAre(WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET));
  const Call* near = recorder().last(WM_TABLET_PROXIMITY, h);
  plat::TabletPacket p;
  // The message carries only a serial; the packet itself is fetched from the store with it. The
  // low word of lparam is 1 for a pen that has come near.
  ASSERT_TRUE(plat::tablet_packet(static_cast<uint32_t>(near->wparam), &p));
  EXPECT_EQ(p.kind, plat::PenKind::Eraser);
  EXPECT_EQ(LOWORD(near->lparam), 1);
  const Call* packet = recorder().last(WM_TABLET_PACKET, h);
  ASSERT_NE(packet, nullptr);
  // The top-level window gets the message, but lparam still tells it which child is under the pen.
  EXPECT_EQ(reinterpret_cast<HWND>(packet->lparam), c);
  ASSERT_TRUE(plat::tablet_packet(static_cast<uint32_t>(packet->wparam), &p));
  EXPECT_DOUBLE_EQ(p.pressure, 0.75);  // the backend's units, unchanged
  EXPECT_DOUBLE_EQ(p.x, 40.5);
}

// A new run in the same process starts with the pen away, whatever the last run left.
TEST_F(InputTest, ResetForgetsThePen) {
  plat::TabletEvent e;
  e.type = TT::ProximityIn;
  hb->schedule(plat::Clock::instance().now_ms(), e);
  pump();
  // The pen was reported near just before. Had that survived the reset, the packet below would
  // arrive alone, with no proximity and cursor messages ahead of it.
  plat::reset_window_layer();
  HWND h = top(0, 0, 100, 100);
  pump();
  recorder().calls.clear();
  e.type = TT::Packet;
  e.pressure = 0.5;
  hb->schedule(plat::Clock::instance().now_ms(), e);
  pump();
  EXPECT_THAT(recorder().only({WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET}, h),
              ElementsAre(WM_TABLET_PROXIMITY, WM_TABLET_CURSOR, WM_TABLET_PACKET));
}

}  // namespace
