/*
 * Drives periodic callbacks on worker threads and carries work from them to the interface thread.
 * A multimedia timer sets an event, ThreadProc wakes and calls the stored callback, and that may
 * use a CallDispatcher, whose SendMessageA runs the work on the thread that created the window.
 * The list of thread handles, shared by all timers, serves suspending and resuming together and
 * has no lock of its own.
 */
#include "Framework/Win/TimerThreads.h"

#include <algorithm>
#include <vector>

#include "kernel_sync.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr DWORD kNoResume = static_cast<DWORD>(-1);

// Interface thread only, as every start, stop and destruction of a timer.
std::vector<HANDLE>& timer_threads() {
  static std::vector<HANDLE> threads;
  return threads;
}

constinit bool g_timers_disabled = false;

}  // namespace

// The pointer holds only until the next timer is created or destroyed, since either may move the
// list's elements.
const HANDLE* timer_thread_list(size_t* count) {
  std::vector<HANDLE>& threads = timer_threads();
  if (count) *count = threads.size();
  return threads.data();
}

HiResTriggerThreadTimer::HiResTriggerThreadTimer() {
  // An auto-reset event: one wake uses it up, and ticks that fire during a long callback merge
  // into a single further call.
  wakeEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &HiResTriggerThreadTimer::ThreadProc, this, 0, nullptr);
  SetThreadPriority(thread_, THREAD_PRIORITY_IDLE);
  timer_threads().push_back(thread_);
}

HiResTriggerThreadTimer::~HiResTriggerThreadTimer() {
  std::vector<HANDLE>& threads = timer_threads();
  auto it = std::find(threads.begin(), threads.end(), thread_);
  if (it != threads.end()) threads.erase(it);
  Stop();
  // Cleared before the event is set, so the woken worker sees it and returns. The wait below would
  // never end if the worker itself ran this destructor.
  run_ = 0;
  // A suspended worker could never see the flag: every suspension is undone first.
  DWORD previous = 0;
  // ResumeThread returns the count before the call: a thread suspended three times gives 3, 2 and
  // 1, and at 1 it runs again.
  while ((previous = ResumeThread(thread_)) != kNoResume && previous > 1) {
  }
  SetEvent(wakeEvent_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  CloseHandle(wakeEvent_);
  wakeEvent_ = nullptr;
}

bool HiResTriggerThreadTimer::Start(double interval_ms, DWORD_PTR user, TimerCallback callback) {
  if (g_timers_disabled) return false;
  // Both are stored before the timer is armed, so the first tick finds them.
  user_ = user;
  callback_ = callback;
  // Fractions are dropped, so 16.7 becomes 16. Negative, too large and NaN intervals become 0, as
  // converting them to UINT would be undefined.
  const UINT period = interval_ms > 0.0 && interval_ms < 4294967296.0 ? static_cast<UINT>(interval_ms) : 0;
  timerId_ = timeSetEvent(period, period, reinterpret_cast<LPTIMECALLBACK>(wakeEvent_), 0,
                          TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  return true;
}

void HiResTriggerThreadTimer::Stop() {
  if (timerId_ == 0) return;
  timeKillEvent(timerId_);
  ResetEvent(wakeEvent_);
  timerId_ = 0;
}

DWORD HiResTriggerThreadTimer::ThreadProc(LPVOID argument) {
  auto* timer = static_cast<HiResTriggerThreadTimer*>(argument);
  while (timer->run_) {
    WaitForSingleObject(timer->wakeEvent_, INFINITE);
    if (!timer->run_) return 0;
    TimerCallback callback = timer->callback_;
    if (!callback) continue;
    callback(0, 0, timer->user_, 0, 0);
  }
  return 0;
}

// Suspensions nest per thread, so each call needs its own ResumeAllThreads.
void HiResTriggerThreadTimer::SuspendAllThreads() {
  for (HANDLE thread : timer_threads()) SuspendThread(thread);
}

void HiResTriggerThreadTimer::ResumeAllThreads() {
  for (HANDLE thread : timer_threads()) ResumeThread(thread);
}

void HiResTriggerThreadTimer::SetTimersDisabled(bool disabled) { g_timers_disabled = disabled; }

bool HiResTriggerThreadTimer::TimersDisabled() { return g_timers_disabled; }

bool BaseCallDispatcher::Dispatch(ICallDispatcherCallback* callback, bool alternate) {
  if (!callback) return false;
  return alternate ? callback->RunAlternate() : callback->Run();
}

CallDispatcher::CallDispatcher() {
  HWND window = CreateWindowExW(WS_EX_TRANSPARENT, L"Button", L"", WS_POPUP, 0, 0, 100, 100,
                                TWIN_QZGlobals::ghMainFrame, nullptr, TWIN_QZGlobals::ghInstance, nullptr);
  window_ = window;
  if (window) Subclass(window);
}

CallDispatcher::~CallDispatcher() {
  // Emptied first, so a worker that dispatches from now on finds no window.
  HWND window = window_.exchange(nullptr);
  if (window && IsWindow(window)) {
    Unsubclass(window);
    DestroyWindow(window);
  }
}

bool CallDispatcher::Dispatch(ICallDispatcherCallback* callback, bool alternate) {
  // Read once, so the test and the send use the same handle.
  HWND window = window_;
  if (!window || !IsWindow(window)) return false;
  return SendMessageA(window, kCallDispatchMessage, reinterpret_cast<WPARAM>(callback), alternate ? 1 : 0) != 0;
}

bool CallDispatcher::HandleMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message != kCallDispatchMessage) return false;
  auto* callback = reinterpret_cast<ICallDispatcherCallback*>(wparam);
  bool done = false;
  if (callback) done = lparam != 0 ? callback->RunAlternate() : callback->Run();
  *result = done ? 1 : 0;
  return true;
}

}  // namespace Vantyr::Brisal::Framework
