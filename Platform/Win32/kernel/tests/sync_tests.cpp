/*
 * Tests Win32 waits, events, mutexes, semaphores, threads and related calls under a virtual clock
 * that moves only when a test advances it. The usual pattern is to start threads, call settle()
 * until they are all blocked, act, settle again and then read the result, which makes the outcome
 * independent of scheduling. Threads get a pointer to data on the test's stack, so a test waits
 * for its threads before that data goes away. Results come back through atomics, exit codes, or
 * memory read after the thread has ended.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "clock.h"
#include "win32_kernel.h"

namespace {

// One clock serves the whole process, so the tests move time by steps and do not rely on its
// absolute value.
plat::Clock& clock_() { return plat::Clock::instance(); }

// An ASSERT in a helper leaves only the helper. A clock that does not settle is recorded as a
// failure, and the calling test goes on.
void settle() { ASSERT_TRUE(clock_().wait_quiescent()); }

// Polls without blocking, but the wait is a real one: an auto-reset event found signalled is reset
// by the question. Ask once per expected signal.
bool is_signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

// A thread that waits on one object with a timeout and records the result.
struct TimedWait {
  HANDLE object;
  DWORD timeout;
  // Starts with a value unlike the wait results expected here, so a result that was never stored
  // shows up.
  std::atomic<DWORD> result{0xDEAD};
};

DWORD timed_wait_main(LPVOID p) {
  auto* w = static_cast<TimedWait*>(p);
  w->result = WaitForSingleObject(w->object, w->timeout);
  // A distinct exit code, to tell a thread that returned from one that is still active.
  return 7;
}

TEST(Waits, TimeOutOnlyWhenVirtualTimeReachesTheDeadline) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  TimedWait w{ev, 100};
  HANDLE t = CreateThread(nullptr, 0, timed_wait_main, &w, 0, nullptr);
  ASSERT_NE(t, nullptr);
  // The thread must be inside its wait before time moves. If the clock went to 99 first, the
  // deadline would be 199 and the final step to 100 would not reach it.
  settle();
  clock_().advance(99);
  settle();
  // With 99 of the 100 ms gone the wait must still hold, so the thread has not ended.
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The last millisecond brings the clock exactly to the deadline, which is enough to end the
  // wait.
  clock_().advance(1);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), WAIT_TIMEOUT);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(t);
  CloseHandle(ev);
}

TEST(Waits, ASignalBeforeTheDeadlineWins) {
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  TimedWait w{ev, 100};
  HANDLE t = CreateThread(nullptr, 0, timed_wait_main, &w, 0, nullptr);
  settle();
  // The clock is not moved in this test, so only the signal can end the wait.
  SetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), WAIT_OBJECT_0);
  EXPECT_FALSE(is_signalled(ev));  // the auto-reset event was consumed by the waiter
  CloseHandle(t);
  CloseHandle(ev);
}

struct MultiWaitCase {
  const char* name;
  // The loops index initial and after by the same positions as manual, so all three need the same
  // length.
  std::vector<bool> manual;
  std::vector<bool> initial;
  bool wait_all;
  DWORD expected;
  std::vector<bool> after;  // signalled state of each event afterwards
};

class MultipleObjects : public ::testing::TestWithParam<MultiWaitCase> {};

TEST_P(MultipleObjects, ReportAndConsumeAsTheOriginal) {
  const MultiWaitCase& c = GetParam();
  std::vector<HANDLE> events;
  for (size_t i = 0; i < c.manual.size(); ++i)
    events.push_back(CreateEventA(nullptr, c.manual[i], c.initial[i], nullptr));
  // A timeout of 0 makes the call report the present state and return, so no other thread is
  // needed.
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), c.wait_all, 0),
            c.expected);
  for (size_t i = 0; i < events.size(); ++i) {
    // The check itself consumes an auto-reset signal, so each event is asked just once.
    EXPECT_EQ(is_signalled(events[i]), c.after[i]) << "event " << i;
    CloseHandle(events[i]);
  }
}

// With events 1 and 2 set, a wait for any takes index 1 and leaves event 2 signalled. A successful
// wait for all resets the auto-reset event and keeps the manual one. If one event is missing, a
// wait for all times out and must not reset the event that was ready, so it ends as {true, false}.
INSTANTIATE_TEST_SUITE_P(Cases, MultipleObjects,
                         ::testing::Values(MultiWaitCase{"AnyTakesLowestSignalled",
                                                         {false, false, false},
                                                         {false, true, true},
                                                         false,
                                                         WAIT_OBJECT_0 + 1,
                                                         {false, false, true}},
                                           MultiWaitCase{"AnyNoneSignalled",
                                                         {true, true},
                                                         {false, false},
                                                         false,
                                                         WAIT_TIMEOUT,
                                                         {false, false}},
                                           MultiWaitCase{"AllSignalledConsumesAutoReset",
                                                         {false, true},
                                                         {true, true},
                                                         true,
                                                         WAIT_OBJECT_0,
                                                         {false, true}},
                                           MultiWaitCase{"AllButOneConsumesNothing",
                                                         {false, true},
                                                         {true, false},
                                                         true,
                                                         WAIT_TIMEOUT,
                                                         {true, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Waits, BadHandlesFail) {
  HANDLE ev = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(ev));
  // The handle was closed just before, so waiting on it fails instead of finding the old signalled
  // event.
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(ev));
  HANDLE other = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // The same handle twice is refused in a wait for all, even though the event is signalled.
  HANDLE twice[] = {other, other};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(other);
}

// ---- Events ---------------------------------------------------------------------------------

struct Waiters {
  HANDLE event;
  std::atomic<int> woken{0};
};

DWORD wait_and_count(LPVOID p) {
  auto* w = static_cast<Waiters*>(p);
  WaitForSingleObject(w->event, INFINITE);
  // Counted only after the wait returns, so woken tells how many threads were released.
  ++w->woken;
  return 0;
}

// The parameter is the event's kind: true for manual reset, false for auto-reset.
class EventRelease : public ::testing::TestWithParam<bool> {};

TEST_P(EventRelease, AutoResetReleasesOneWaiterManualReleasesAll) {
  const bool manual = GetParam();
  Waiters w;
  w.event = CreateEventA(nullptr, manual, FALSE, nullptr);
  HANDLE threads[2];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, wait_and_count, &w, 0, nullptr);
  // Both threads have to be waiting before the event is set, or the count of released threads
  // would depend on timing.
  settle();
  EXPECT_EQ(w.woken.load(), 0);
  SetEvent(w.event);
  settle();
  // A manual event releases both threads and stays set. An auto-reset event lets one through and
  // is reset by it, so the poll on the next line finds nothing.
  EXPECT_EQ(w.woken.load(), manual ? 2 : 1);
  EXPECT_EQ(is_signalled(w.event), manual);
  // Releases the second thread in the auto-reset case. In the manual case both have already gone
  // and the call changes nothing that is checked.
  SetEvent(w.event);
  EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.woken.load(), 2);
  for (HANDLE t : threads) CloseHandle(t);
  CloseHandle(w.event);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventRelease, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Manual" : "Auto"; });

TEST(Events, PulseReleasesPresentWaitersAndLeavesTheEventReset) {
  Waiters w;
  w.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  PulseEvent(w.event);  // nobody waits: lost
  HANDLE t = CreateThread(nullptr, 0, wait_and_count, &w, 0, nullptr);
  // A pulse reaches only threads that are already waiting, so the thread must be in its wait
  // before the second pulse. The count of 0 confirms that the first pulse was not kept.
  settle();
  EXPECT_EQ(w.woken.load(), 0);
  PulseEvent(w.event);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.woken.load(), 1);
  EXPECT_FALSE(is_signalled(w.event));
  CloseHandle(t);
  CloseHandle(w.event);
}

TEST(Events, NamedEventsAreShared) {
  HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "brisal-test-event");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateEventA(nullptr, TRUE, FALSE, "brisal-test-event");
  // The second call opens the existing event and says so through the last error, while still
  // returning a handle. The two handles differ but lead to one object, so a signal through a is
  // seen through b, and both need closing.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_NE(a, b);
  SetEvent(a);
  EXPECT_TRUE(is_signalled(b));
  CloseHandle(a);
  CloseHandle(b);
}

// ---- Mutexes, semaphores --------------------------------------------------------------------

DWORD try_mutex(LPVOID p) { return WaitForSingleObject(static_cast<HANDLE>(p), 0); }

TEST(Mutexes, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner again: recursion 2
  // Another thread has to try, because a wait by the owner would succeed. The result of the wait
  // comes back as the thread's exit code.
  HANDLE t = CreateThread(nullptr, 0, try_mutex, m, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  DWORD code;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
  CloseHandle(t);
  // Creating the mutex as owned counts once and the wait above once more, so two releases free it
  // and the third is refused.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  t = CreateThread(nullptr, 0, try_mutex, m, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  GetExitCodeThread(t, &code);
  // After the full release a different thread can take the mutex at once.
  EXPECT_EQ(code, WAIT_OBJECT_0);
  CloseHandle(t);
  CloseHandle(m);
}

// Ends while still holding the mutex, which is what makes it abandoned.
DWORD take_and_end(LPVOID p) { return WaitForSingleObject(static_cast<HANDLE>(p), 0); }

TEST(Mutexes, AMutexLeftByAnEndedThreadIsAbandoned) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, take_and_end, m, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  // The ended thread stands first, so the wait for any stops at index 0. The mutex is left
  // untouched and its abandoned state is still there for the next wait.
  HANDLE both[] = {t, m};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // lowest index first
  // The abandoned state is reported once, and the wait still hands over ownership. That is why the
  // next wait brings the recursion to 2 and two releases follow.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // now owned normally, recursion 2
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(t);
  CloseHandle(m);
}

TEST(Semaphores, CountUpToTheMaximum) {
  // The count starts at 1 with a maximum of 2. The first release makes it 2 and reports the
  // previous 1. The second would make it 3, so it fails and leaves the count alone, and exactly
  // two waits succeed afterwards.
  HANDLE s = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  // An initial count above the maximum creates nothing.
  EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
  CloseHandle(s);
}

// ---- Threads --------------------------------------------------------------------------------

struct Ticker {
  HANDLE tick;
  HANDLE stop;
  std::atomic<int> ticks{0};
};

DWORD ticker_main(LPVOID p) {
  auto* t = static_cast<Ticker*>(p);
  // The stop event comes first because the lowest signalled index wins, so a stop is obeyed even
  // while a tick is pending. The loop goes on only for index 1, the tick.
  HANDLE both[] = {t->stop, t->tick};
  while (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) ++t->ticks;
  return 0;
}

TEST(Threads, SuspendIsCooperativeAndNests) {
  Ticker tk;
  tk.tick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  tk.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, ticker_main, &tk, 0, nullptr);
  settle();
  // SuspendThread and ResumeThread return the count before the call, so two suspends give 0 and 1.
  EXPECT_EQ(SuspendThread(t), 0u);
  EXPECT_EQ(SuspendThread(t), 1u);
  SetEvent(tk.tick);
  settle();
  EXPECT_EQ(tk.ticks.load(), 0);  // woke, but held at the gate
  // One resume lowers the count from 2 to 1, and the thread stays held. Only the second lets it
  // finish the tick it had already been woken for.
  EXPECT_EQ(ResumeThread(t), 2u);
  settle();
  EXPECT_EQ(tk.ticks.load(), 0);
  EXPECT_EQ(ResumeThread(t), 1u);
  settle();
  EXPECT_EQ(tk.ticks.load(), 1);
  // A previous count of 0 means the thread was not suspended, and resuming it again changes
  // nothing.
  EXPECT_EQ(ResumeThread(t), 0u);
  SetEvent(tk.stop);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  CloseHandle(t);
  CloseHandle(tk.tick);
  CloseHandle(tk.stop);
}

// ExitThread does not return, so no return statement follows, and 42 becomes the exit code.
DWORD exit_early(LPVOID) { ExitThread(42); }

DWORD report_id(LPVOID p) {
  *static_cast<DWORD*>(p) = GetCurrentThreadId();
  return 0;
}

TEST(Threads, CreateSuspendedExitCodesAndIds) {
  DWORD seen = 0, announced = 0;
  HANDLE t = CreateThread(nullptr, 0, report_id, &seen, CREATE_SUSPENDED, &announced);
  settle();
  // A plain variable is enough here: the thread has not started yet, and it is read again only
  // after the thread has ended.
  EXPECT_EQ(seen, 0u);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_IDLE));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_IDLE);
  // CREATE_SUSPENDED counts as one suspension, so the previous count is 1 and this single call
  // starts the thread.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(seen, announced);
  EXPECT_NE(seen, GetCurrentThreadId());
  CloseHandle(t);

  t = CreateThread(nullptr, 0, exit_early, nullptr, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(t);
}

// A thread that cannot be made leaves the count of the layer's threads as it was: a thread
// counted that never came would keep the virtual clock waiting for it for ever. The making fails
// for want of address space for its stack, in a process of its own: a fresh one, so that no
// stack of an ended thread is kept for reuse (and the timer service has no thread yet), and the
// limit holds back no other test. `make` answers whether the call reported the failure.
void make_without_room_for_a_stack(bool (*make)()) {
  // Sampled first, so that a thread already running is not mistaken for one miscounted by the call
  // under test.
  const bool quiescent_before = clock_().quiescent();
  rlimit kept{};
  getrlimit(RLIMIT_AS, &kept);
  long pages = 0;
  // The first field of statm is the size of the process's address space in pages.
  std::ifstream("/proc/self/statm") >> pages;
  // Leaves only 1 MiB above what is mapped now, too little for the stack of a new thread.
  const rlimit tight{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20),
                     kept.rlim_max};
  setrlimit(RLIMIT_AS, &tight);
  const bool reported = make();
  // Lifted before the results are judged, so printing and the last clock check do not run short of
  // memory.
  setrlimit(RLIMIT_AS, &kept);
  if (!quiescent_before) {
    std::fprintf(stderr, "another thread was running\n");
    std::_Exit(2);
  }
  if (!reported) std::_Exit(3);
  // The exit code tells the parent what happened: 0 for success, 1 if the clock still counts a
  // thread that never came, 2 if one was running beforehand, 3 if the call did not report its
  // failure. _Exit leaves at once, without running static destructors.
  std::_Exit(clock_().quiescent() ? 0 : 1);
}

void never_called(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

TEST(Threads, AThreadThatCannotBeMadeIsNotCounted) {
  // In this style the child runs the test program afresh instead of going on from a fork, so it
  // has none of the threads or stacks left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below must not capture anything.
    bool (*make)();
  };
  const Case cases[] = {
      {"a thread of the program's",
       [] {
         HANDLE t = CreateThread(nullptr, 0, report_id, nullptr, 0, nullptr);
         return !t && GetLastError() == ERROR_NOT_ENOUGH_MEMORY;
       }},
      // The first timer starts the layer's own timer thread; a timer that could never fire fails.
      {"the timer service's thread",
       [] { return timeSetEvent(10, 1, never_called, 0, TIME_ONESHOT | TIME_CALLBACK_FUNCTION) == 0; }},
      // The first overlapped request starts the file workers; one that no worker would take
      // ends at once with the reason.
      {"the file workers' threads",
       [] {
         HANDLE f = CreateFileA("/proc/self/exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
         if (f == INVALID_HANDLE_VALUE) return false;
         char byte = 0;
         OVERLAPPED ov = {};
         // The request is accepted as pending first, so ReadFile itself does not show that the
         // workers are missing.
         const bool pending = !ReadFile(f, &byte, 1, nullptr, &ov) && GetLastError() == ERROR_IO_PENDING;
         DWORD n = 0;
         // FALSE means do not wait: the request must already have ended, with the lack of memory
         // as its reason.
         const bool failed = !GetOverlappedResult(f, &ov, &n, FALSE) && GetLastError() == ERROR_NOT_ENOUGH_MEMORY;
         CloseHandle(f);
         return pending && failed;
       }},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(make_without_room_for_a_stack(c.make), ::testing::ExitedWithCode(0), "") << c.what;
}

// The BOOL result becomes the exit code, so the test can read it after the thread has ended.
DWORD try_section(LPVOID p) { return TryEnterCriticalSection(static_cast<LPCRITICAL_SECTION>(p)); }

TEST(CriticalSections, AreRecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  // Undoes only the inner entry. The section is still held once while the other thread tries it,
  // which is why that attempt must fail.
  LeaveCriticalSection(&cs);
  HANDLE t = CreateThread(nullptr, 0, try_section, &cs, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  DWORD code;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, static_cast<DWORD>(FALSE));
  CloseHandle(t);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

// Returns 1 for an empty slot, so the exit code answers whether the other thread saw the value
// stored by the test's thread.
DWORD read_slot(LPVOID p) { return TlsGetValue(*static_cast<DWORD*>(p)) == nullptr ? 1 : 0; }

TEST(ThreadLocalStorage, SlotsArePerThreadAndStartEmpty) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int value = 0;
  EXPECT_TRUE(TlsSetValue(slot, &value));
  EXPECT_EQ(TlsGetValue(slot), &value);
  HANDLE t = CreateThread(nullptr, 0, read_slot, &slot, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  DWORD empty;
  GetExitCodeThread(t, &empty);
  EXPECT_EQ(empty, 1u);
  CloseHandle(t);
  EXPECT_TRUE(TlsFree(slot));
  // The new index may be the one just freed, so this thread's old pointer must have been cleared
  // from it.
  DWORD again = TlsAlloc();
  EXPECT_EQ(TlsGetValue(again), nullptr);  // a reused slot does not show the old value
  TlsFree(again);
}

TEST(Interlocked, ReturnValuesFollowTheOriginal) {
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  // Increment and decrement return the new value, while the exchange calls return the old one: the
  // add gives 5 and leaves 15, which the next exchange returns as it stores 1.
  EXPECT_EQ(InterlockedExchangeAdd(&v, 10), 5);
  EXPECT_EQ(InterlockedExchange(&v, 1), 15);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 2), 1);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 1), 1);
  EXPECT_EQ(v, 9);
}

// ---- The wait the windowing layer builds on ---------------------------------------------------

struct MessageWait {
  HANDLE event;
  std::atomic<bool> message{false};
  std::atomic<DWORD> result{0};
};

DWORD message_wait_main(LPVOID p) {
  auto* w = static_cast<MessageWait*>(p);
  // The predicate is a second way out of the wait besides the event. When it ends the wait, the
  // result is one past the last handle, here WAIT_OBJECT_0 + 1 for a single handle.
  w->result = plat::wait_objects(&w->event, 1, false, INFINITE, [w] { return w->message.load(); });
  return 0;
}

TEST(WaitObjects, EndOnTheCallersOwnCondition) {
  MessageWait w;
  w.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, message_wait_main, &w, 0, nullptr);
  settle();
  // The flag must be set before the wake. A waiter woken earlier would find its condition still
  // false and go back to waiting, with nothing left to wake it, as the event is never set here.
  w.message = true;
  plat::wake_kernel_waiters();
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), WAIT_OBJECT_0 + 1);
  CloseHandle(t);
  CloseHandle(w.event);
}

}  // namespace
