// Background timers that animate palettes: each HiResTriggerThreadTimer owns one idle-priority
// worker thread that waits on an event, which a periodic multimedia timer sets once per period;
// the worker then calls the owner's callback. Work that touches windows goes to the interface
// thread through a CallDispatcher, whose hidden window runs it there while the worker waits.
//
// All timer threads can be suspended and resumed at once, and a process-wide switch refuses new
// starts while a modal state is active and while the interface layouts load.
#pragma once

#include <atomic>
#include <cstdint>

#include "Framework/Win/SubclassHelper.h"
#include "kernel_time.h"
#include "win32_types.h"

namespace Vantyr::Brisal::Framework {

// The multimedia timer procedure's shape; the worker passes 0 for all but the user data.
using TimerCallback = void (*)(UINT timer_id, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

class ITimerFunctions {
 public:
  virtual ~ITimerFunctions() = default;
  virtual void Stop() = 0;
  virtual bool Start(double interval_ms, DWORD_PTR user, TimerCallback callback) = 0;
};

class HiResTriggerThreadTimer : public ITimerFunctions {
 public:
  // The worker starts at once and waits; the timer joins the list of timer threads.
  HiResTriggerThreadTimer();
  // Leaves the list, stops, ends the worker and waits for it (resuming it first if it was
  // suspended, so that it can end).
  ~HiResTriggerThreadTimer() override;
  HiResTriggerThreadTimer(const HiResTriggerThreadTimer&) = delete;
  HiResTriggerThreadTimer& operator=(const HiResTriggerThreadTimer&) = delete;

  // Drops a tick that fired but has not yet woken the worker.
  void Stop() override;
  // False (nothing stored) while new timers are refused. Otherwise arms a periodic event of the
  // interval in whole milliseconds; true even when the system refused it. A running event is
  // not stopped first.
  bool Start(double interval_ms, DWORD_PTR user, TimerCallback callback) override;

  static void SuspendAllThreads();
  static void ResumeAllThreads();
  static void SetTimersDisabled(bool disabled);
  static bool TimersDisabled();

  UINT TimerId() const { return timerId_; }
  HANDLE Thread() const { return thread_; }

 private:
  static DWORD ThreadProc(LPVOID timer);

  UINT timerId_ = 0;
  HANDLE wakeEvent_ = nullptr;
  HANDLE thread_ = nullptr;
  // Written by the interface thread, read by the worker.
  std::atomic<LONG> run_{1};
  std::atomic<DWORD_PTR> user_{0};
  std::atomic<TimerCallback> callback_{nullptr};
};

// The handles of every live timer thread, in creation order.
const HANDLE* timer_thread_list(size_t* count);

// One unit of work carried to the interface thread.
class ICallDispatcherCallback {
 public:
  virtual ~ICallDispatcherCallback() = default;
  virtual bool Run() = 0;
  virtual bool RunAlternate() = 0;
};

// Runs the work item on the calling thread.
class BaseCallDispatcher {
 public:
  virtual ~BaseCallDispatcher() = default;
  virtual bool Dispatch(ICallDispatcherCallback* callback, bool alternate);
};

// The private message that carries a work item: wParam the callback, lParam the alternate flag.
constexpr UINT kCallDispatchMessage = 0x0416;

// Runs the work item on the interface thread, which owns its hidden window; the calling thread
// waits for the result. Owners destroy it before their timer, so a tick still in flight finds no
// window and returns instead of waiting for an interface thread that waits for the timer.
class CallDispatcher : public BaseCallDispatcher, public Win::SubclassHelper {
 public:
  CallDispatcher();
  ~CallDispatcher() override;

  // False without running anything once the window is gone.
  bool Dispatch(ICallDispatcherCallback* callback, bool alternate) override;
  HWND GetHandle() override { return window_.load(); }
  HWND GetControlHandle() override { return nullptr; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  // Read by the workers that dispatch.
  std::atomic<HWND> window_{nullptr};
};

}  // namespace Vantyr::Brisal::Framework
