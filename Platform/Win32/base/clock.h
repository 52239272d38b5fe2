// The one clock every layer and the program read.
//
// Real mode: milliseconds of the monotonic clock since the process started. Virtual mode (the
// headless backend and the tests): time stands still until someone advances it, so timers,
// sleeps and animations run deterministically.
//
// Every wait with a timeout anywhere in the layers goes through Clock::wait_until. In virtual
// mode the clock then knows the next due deadline (so a blocked interface thread can jump to
// it) and whether the layer's worker threads are quiescent: each worker blocked in a wait whose
// condition it has re-checked since time last moved or something was signalled.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

constexpr uint64_t kNoDeadline = UINT64_MAX;
// How long a wait in real time goes before it looks whether the clock turned virtual.
constexpr std::chrono::milliseconds kModeCheckSlice{100};

class Clock {
 public:
  static Clock& instance();

  bool is_virtual() const { return virtual_.load(); }
  // Switches mode; virtual time starts at start_ms. A test program switches between its tests,
  // while the layer's service threads wait: a wait begun in one mode goes on in the other (its
  // deadline then read as the new mode's time).
  void set_virtual(bool on, uint64_t start_ms = 1000);

  uint64_t now_ms() const;
  // The same time in microseconds, for measuring work shorter than a millisecond.
  uint64_t now_us() const;

  // Virtual mode only: moves time forward and wakes waiters that are now due.
  void advance(uint64_t ms);
  void advance_to(uint64_t t);

  // Something other threads may be waiting for has changed (an event set, a message posted):
  // waiters must re-check before the workers count as quiescent again.
  void poke();

  // Earliest deadline of any registered wait, in clock time; kNoDeadline if none.
  uint64_t next_deadline() const;

  // Waits until pred() holds or the clock reaches deadline (kNoDeadline: no timeout).
  // The caller holds lock on the mutex guarding pred and cv; returns pred().
  template <typename Pred>
  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  uint64_t deadline, Pred pred);

  template <typename Pred>
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t ms,
                Pred pred) {
    uint64_t deadline = ms == kNoDeadline ? kNoDeadline : now_ms() + ms;
    return wait_until(lock, cv, deadline, pred);
  }

  // Sleeps for ms of clock time. In virtual mode a sleep on a managed worker waits for others to
  // move time; a sleep on an unmanaged thread (the interface thread) moves time itself.
  void sleep_ms(uint64_t ms);

  // Threads the layer creates are counted from the moment they are created (the creator calls
  // managed_thread_created), so quiescence is never judged before a new thread ran; the thread
  // itself calls managed_thread_attach first and managed_thread_ended last.
  void managed_thread_created();
  void managed_thread_attach();
  void managed_thread_ended();
  // The creator's word that a thread it counted could not be made after all: called on the
  // creating thread, which is not the one counted.
  void managed_thread_not_started();
  bool current_thread_managed() const;

  // Virtual mode: true when every managed thread is blocked in a wait that has seen the latest
  // change of time or state.
  bool quiescent() const;
  // Blocks (in real time, bounded) until quiescent(); returns false on a time-out.
  bool wait_quiescent(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

 private:
  struct Waiter {
    uint64_t deadline;
    uint64_t seen_epoch;
    bool managed;
    std::condition_variable* cv;
    Waiter* next;
  };
  void register_waiter(Waiter* w);
  void unregister_waiter(Waiter* w);
  void mark_seen(Waiter* w, uint64_t e);
  uint64_t epoch() const { return epoch_.load(); }
  void wake_all();

  Clock();
  std::atomic<bool> virtual_{false};
  std::atomic<uint64_t> virtual_now_{0};
  std::atomic<uint64_t> epoch_{1};
  std::chrono::steady_clock::time_point start_;
  mutable std::mutex waiters_mutex_;
  Waiter* waiters_ = nullptr;
  int managed_threads_ = 0;
  int managed_waiting_ = 0;
};

template <typename Pred>
bool Clock::wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       uint64_t deadline, Pred pred) {
  for (;;) {
    if (!is_virtual()) {
      // In slices, looking at the mode between them: a thread still blocked here once virtual
      // time started would never count as waiting, and the clock would wait for it in vain.
      const auto until = deadline == kNoDeadline ? std::chrono::steady_clock::time_point::max()
                                                 : start_ + std::chrono::milliseconds(deadline);
      while (!is_virtual()) {
        const auto slice = std::min(until, std::chrono::steady_clock::now() + kModeCheckSlice);
        if (cv.wait_until(lock, slice, pred)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
      }
    }
    Waiter w{deadline, 0, false, &cv, nullptr};
    register_waiter(&w);
    bool result = false;
    bool real_again = false;
    for (;;) {
      uint64_t e = epoch();
      if (pred()) {
        result = true;
        break;
      }
      if (!is_virtual()) {
        real_again = true;
        break;
      }
      if (deadline != kNoDeadline && now_ms() >= deadline) break;
      mark_seen(&w, e);
      // Short real-time slices: a poke or an advance may come without the caller's mutex held.
      cv.wait_for(lock, std::chrono::microseconds(500));
    }
    unregister_waiter(&w);
    if (!real_again) return result;
  }
}

// Milliseconds of the one clock; what GetTickCount and friends return.
inline uint64_t now_ms() { return Clock::instance().now_ms(); }

}  // namespace plat
