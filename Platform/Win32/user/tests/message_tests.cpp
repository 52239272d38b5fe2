// Queues, sending and posting, cross-thread sends, timers and exceptions from procedures.
#include <atomic>
#include <stdexcept>
#include <thread>

#include "user_fixture.h"
#include "win32_error.h"
#include "win32_kernel.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

class MessageTest : public UserTest {};

// Returns the message numbers in the order the queue gave them up, dispatching each one on the
// way. Dispatch is needed because PM_REMOVE does not take WM_PAINT away: it comes back until the
// window is painted, and the limit of 100 ends the loop if that never happens. With first and last
// both 0 no range filter applies.
std::vector<UINT> drain(HWND filter = nullptr, UINT first = 0, UINT last = 0) {
  std::vector<UINT> got;
  MSG m;
  for (int guard = 0; guard < 100 && PeekMessageA(&m, filter, first, last, PM_REMOVE); ++guard) {
    got.push_back(m.message);
    DispatchMessageA(&m);
  }
  return got;
}

// The four kinds are made ready in the reverse of the expected order, timer first and post last,
// so an order of arrival cannot pass for the queue's own priority.
TEST_F(MessageTest, QueueOrderIsPostedInputPaintTimer) {
  HWND h = top(0, 0, 100, 100);
  SetFocus(h);
  pump();
  SetTimer(h, 1, 10, nullptr);
  // The clock is virtual, so the 10 ms timer falls due here without any real waiting. Two periods
  // go by, yet a single WM_TIMER is expected.
  plat::Clock::instance().advance(20);
  InvalidateRect(h, nullptr, FALSE);
  key('A', true);
  PostMessageA(h, WM_USER + 1, 0, 0);
  EXPECT_THAT(drain(), ElementsAre(WM_USER + 1, WM_KEYDOWN, WM_PAINT, WM_TIMER));
}

TEST_F(MessageTest, SentMessagesAreHandledBeforeAnyPostedOne) {
  HWND h = top(0, 0, 10, 10);
  PostMessageA(h, WM_USER + 1, 0, 0);
  // The worker stays blocked in its send until this thread looks at its queue, so the join has to
  // come after GetMessageA; joining earlier would deadlock.
  std::thread worker([h] { SendMessageA(h, WM_USER + 2, 0, 0); });
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  worker.join();
  EXPECT_EQ(m.message, WM_USER + 1);
  // The posted message was retrieved but never dispatched, so the window procedure saw the sent
  // one alone.
  EXPECT_THAT(recorder().only({WM_USER + 1, WM_USER + 2}), ElementsAre(WM_USER + 2));
}

struct FilterCase {
  UINT first, last;
  std::vector<UINT> expected;
};
// GoogleTest finds this by its name and signature and uses it to print a parameter; the WM_TIMER
// case reads 113-113.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << std::hex << c.first << "-" << c.last; }
class MessageFilterTest : public MessageTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MessageFilterTest, RangeFiltersPickOnlyTheirMessages) {
  HWND h = top(0, 0, 100, 100);
  SetFocus(h);
  pump();
  SetTimer(h, 7, 10, nullptr);
  plat::Clock::instance().advance(20);
  PostMessageA(h, WM_USER + 3, 0, 0);
  key('B', true);
  // A timer, a posted message and a key are all waiting, and what the range leaves out must not
  // show up. drain does not call TranslateMessage, so the key gives WM_KEYDOWN with no WM_CHAR
  // beside it in the key range.
  EXPECT_EQ(drain(nullptr, GetParam().first, GetParam().last), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MessageFilterTest,
                         ::testing::Values(FilterCase{WM_TIMER, WM_TIMER, {WM_TIMER}},
                                           FilterCase{WM_KEYFIRST, WM_KEYLAST, {WM_KEYDOWN}},
                                           FilterCase{WM_USER, WM_USER + 10, {WM_USER + 3}},
                                           FilterCase{WM_MOUSEFIRST, WM_MOUSELAST, {}}));

TEST_F(MessageTest, WindowFilterAndNoRemoveLeaveOtherMessages) {
  HWND a = top(0, 0, 10, 10);
  HWND b = top(0, 0, 10, 10);
  pump();
  PostMessageA(a, WM_USER, 0, 0);
  PostMessageA(b, WM_USER, 1, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, b);
  // PM_NOREMOVE left the message in place, so the same one is found again; its wParam of 1 tells
  // it from the message posted to the other window.
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessageA(&m, b, WM_USER, WM_USER, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
}

TEST_F(MessageTest, QuitEndsGetMessageOnceAfterPostedMessages) {
  HWND h = top(0, 0, 10, 10);
  pump();
  // Quitting is a state of the queue rather than a queued message, so the WM_USER posted after it
  // still comes out first.
  PostQuitMessage(3);
  PostMessageA(h, WM_USER, 0, 0);
  MSG m;
  EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  // Returning WM_QUIT used up the quit state, so a second look finds nothing.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MessageTest, SameThreadSendIsDirectAndReentrant) {
  HWND h = top(0, 0, 10, 10);
  recorder().handlers[WM_USER] = [](HWND w, UINT, WPARAM depth, LPARAM) -> LRESULT {
    // Depths 0, 1, 2 and 3 nest inside one another: the innermost returns 1 and each level above
    // adds 1, which makes 4.
    return depth < 3 ? 1 + SendMessageA(w, WM_USER, depth + 1, 0) : 1;
  };
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 4);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(MessageTest, PostedMessageRunsAfterTheCurrentHandler) {
  HWND h = top(0, 0, 10, 10);
  pump();
  std::vector<int> order;
  recorder().handlers[WM_USER] = [&order](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
    PostMessageA(w, WM_USER + 1, 0, 0);
    order.push_back(1);
    return 0;
  };
  recorder().handlers[WM_USER + 1] = [&order](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    order.push_back(2);
    return 0;
  };
  SendMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(order, std::vector<int>{1});
  pump();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Thread body for several tests: the pair carries the target in and the answer out. It lives on
// the test's stack, so the test must wait for the thread before it reads the answer or returns.
DWORD send_from_worker(LPVOID p) {
  auto* args = static_cast<std::pair<HWND, LRESULT>*>(p);
  args->second = SendMessageA(args->first, WM_USER + 0x16, 21, 0);
  return 0;
}

TEST_F(MessageTest, WorkerSendIsAnsweredInsideGetMessage) {
  HWND h = top(0, 0, 10, 10);
  pump();
  DWORD ui = GetCurrentThreadId();
  DWORD seen_on = 0;
  recorder().handlers[WM_USER + 0x16] = [&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
    seen_on = GetCurrentThreadId();
    // True only because the sender is another thread; a send within one thread does not count.
    EXPECT_TRUE(InSendMessage());
    return static_cast<LRESULT>(w * 2);
  };
  std::pair<HWND, LRESULT> args{h, 0};
  HANDLE t = CreateThread(nullptr, 0, send_from_worker, &args, 0, nullptr);
  // The send is served while the interface thread waits for its next message.
  recorder().handlers[WM_USER + 1] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  MSG m;
  while (WaitForSingleObject(t, 0) != WAIT_OBJECT_0) {
    // The peek itself runs the handler for a waiting send and does not hand that message back, so
    // it can serve the worker and still return FALSE. The worker's 21 comes back doubled as 42.
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else WaitMessage();
  }
  CloseHandle(t);
  EXPECT_EQ(args.second, 42);
  EXPECT_EQ(seen_on, ui);
}

TEST_F(MessageTest, WorkerSendIsAnsweredInsideAModalLoop) {
  HWND h = top(0, 0, 10, 10);
  pump();
  std::atomic<bool> answered{false};
  recorder().handlers[WM_USER + 0x16] = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    answered = true;
    return 1;
  };
  std::pair<HWND, LRESULT> args{h, 0};
  HANDLE t = nullptr;
  // A modal loop of its own, entered from a handler: it waits on the worker's thread handle.
  recorder().handlers[WM_USER + 2] = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    t = CreateThread(nullptr, 0, send_from_worker, &args, 0, nullptr);
    // With one handle, WAIT_OBJECT_0 means the worker has ended and the next value up means the
    // queue has something. QS_ALLINPUT includes sent messages, so the worker's send wakes this
    // wait and the peek below answers it.
    while (MsgWaitForMultipleObjects(1, &t, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    return 0;
  };
  SendMessageA(h, WM_USER + 2, 0, 0);
  CloseHandle(t);
  EXPECT_TRUE(answered);
  EXPECT_EQ(args.second, 1);
}

TEST_F(MessageTest, SendToADestroyedWindowFailsWithoutBlocking) {
  HWND h = top(0, 0, 10, 10);
  DestroyWindow(h);
  // The 99 is a marker: finding 0 later proves that the send returned and stored its failure.
  std::pair<HWND, LRESULT> args{h, 99};
  HANDLE t = CreateThread(nullptr, 0, send_from_worker, &args, 0, nullptr);
  // Nothing is pumped during this endless wait, so the test gets past it only if the send fails by
  // itself.
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(args.second, 0);
}

TEST_F(MessageTest, PendingSendFailsWhenItsTargetIsDestroyed) {
  HWND h = top(0, 0, 10, 10);
  std::pair<HWND, LRESULT> args{h, 99};
  HANDLE t = CreateThread(nullptr, 0, send_from_worker, &args, 0, nullptr);
  // Let the send arrive without serving it, then destroy its target.
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  // Destroying the window must release the sender with 0, and the handler count below shows that
  // the message was never delivered.
  DestroyWindow(h);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(args.second, 0);
  EXPECT_EQ(recorder().count(WM_USER + 0x16), 0);
}

struct EmergencyEnd {};

TEST_F(MessageTest, ExceptionsFromProceduresLeaveNothingBehind) {
  HWND h = top(0, 0, 10, 10);
  pump();
  recorder().handlers[WM_USER + 1] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw EmergencyEnd{}; };
  EXPECT_THROW(SendMessageA(h, WM_USER + 1, 0, 0), EmergencyEnd);
  PostMessageA(h, WM_USER + 1, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_THROW(DispatchMessageA(&m), EmergencyEnd);
  // A worker whose send meets the exception is released with 0.
  std::pair<HWND, LRESULT> args{h, 99};
  HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* a = static_cast<std::pair<HWND, LRESULT>*>(p);
    a->second = SendMessageA(a->first, WM_USER + 1, 0, 0);
    return 0;
  }, &args, 0, nullptr);
  bool thrown = false;
  // The wait may wake for something other than the worker's send, so the loop goes on until the
  // exception has come out of the pump on this thread.
  while (!thrown) {
    try {
      WaitMessage();
      pump();
    } catch (const EmergencyEnd&) {
      thrown = true;
    }
  }
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(args.second, 0);
  // The exception left the handler in the middle of a cross-thread send, so the mark for being
  // inside one has to be undone as the stack unwinds.
  EXPECT_FALSE(InSendMessage());
  recorder().handlers.erase(WM_USER + 1);
  EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), 0);
}

TEST_F(MessageTest, TimersReplaceByIdAndCoalesce) {
  HWND h = top(0, 0, 10, 10);
  pump();
  EXPECT_EQ(SetTimer(h, 1234, 500, nullptr), 1234u);
  EXPECT_EQ(SetTimer(h, 1234, 200, nullptr), 1234u);  // replaces: now every 200 ms
  // At 150 ms the 200 ms period is not over; the next step makes it 250 ms, past the first tick
  // but short of the second at 400 ms.
  advance(150);
  EXPECT_EQ(recorder().count(WM_TIMER, h), 0);
  advance(100);
  EXPECT_EQ(recorder().count(WM_TIMER, h), 1);
  // Many periods without a pump give one tick.
  plat::Clock::instance().advance(1000);
  // The 1000 ms cover five periods, but the count rises only from 1 to 2.
  pump();
  EXPECT_EQ(recorder().count(WM_TIMER, h), 2);
  EXPECT_TRUE(KillTimer(h, 1234));
  EXPECT_FALSE(KillTimer(h, 1234));
  advance(1000);
  EXPECT_EQ(recorder().count(WM_TIMER, h), 2);
}

int g_timer_proc_calls = 0;
void CALLBACK timer_proc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER && id == 1) ++g_timer_proc_calls;
}

TEST_F(MessageTest, TimerProcIsCalledByDispatchAndHiddenWindowsTick) {
  g_timer_proc_calls = 0;  // counted from this run, when the test is repeated
  HWND hidden = CreateWindowExA(0, recording_class(), "", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetTimer(hidden, 1, 100, timer_proc);
  advance(100);
  EXPECT_EQ(g_timer_proc_calls, 1);
  EXPECT_EQ(recorder().count(WM_TIMER, hidden), 0);  // the procedure took it
  // Without a window the requested id is ignored and a new one is returned, and KillTimer needs
  // that returned value.
  UINT_PTR id = SetTimer(nullptr, 0, 50, timer_proc);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(MessageTest, GetMessageWaitsForTheNextTimerInVirtualTime) {
  HWND h = top(0, 0, 10, 10);
  pump();
  uint64_t start = plat::Clock::instance().now_ms();
  SetTimer(h, 5, 5000, nullptr);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  // Nothing but the timer can end the wait, so the virtual clock must have moved on by the full
  // period.
  EXPECT_GE(plat::Clock::instance().now_ms() - start, 5000u);
}

TEST_F(MessageTest, QueueStatusIgnoresMouseMovesForKeysAndButtons) {
  HWND h = top(0, 0, 100, 100);
  pump();
  pointer(PointerEventType::Move, {10, 10});
  EXPECT_FALSE(GetInputState());
  // The low word holds what is new since the last query, and a query clears just the kinds it asks
  // for, so the move is still new for the next line.
  EXPECT_EQ(LOWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)), 0);
  EXPECT_NE(LOWORD(GetQueueStatus(QS_MOUSEMOVE)), 0);
  pointer(PointerEventType::Down, {10, 10}, plat::PointerButton::Left);
  EXPECT_TRUE(GetInputState());
  (void)h;
}

DWORD silent_window_thread(LPVOID p) {
  // A window whose thread sleeps before it ever looks at its queue.
  auto* h = static_cast<std::atomic<HWND>*>(p);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Brisal_Silent";
  RegisterClassA(&wc);
  *h = CreateWindowExA(0, "Brisal_Silent", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The thread serves no sends while it sleeps; they are answered by the peek loop that follows.
  Sleep(5000);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  // A window can be destroyed only by the thread that created it, so this cannot be left to the
  // test.
  DestroyWindow(*h);
  return 0;
}

TEST_F(MessageTest, SendTimeoutExpiresInVirtualTimeAndPlainSendsWaitForTheAnswer) {
  std::atomic<HWND> h{nullptr};
  HANDLE t = CreateThread(nullptr, 0, silent_window_thread, &h, 0, nullptr);
  while (!h.load()) std::this_thread::yield();
  DWORD_PTR result = 7;
  uint64_t start = plat::Clock::instance().now_ms();
  EXPECT_EQ(SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_GE(plat::Clock::instance().now_ms() - start, 100u);
  // Without a time-out the send waits until the thread wakes from its sleep and answers.
  EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_GE(plat::Clock::instance().now_ms() - start, 5000u);
  // The class can be unregistered only once its window is gone, so the thread has to finish first.
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
  UnregisterClassA("Brisal_Silent", nullptr);
}

}  // namespace
