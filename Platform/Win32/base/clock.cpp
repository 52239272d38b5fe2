/*
 * Keeps one time source that reads either the steady clock or a stored number, and a list of
 * blocked waits used to tell when time may move. Waits link a record on their own stack into that
 * list, and deadlines, wake-ups and the quiescence check walk it under one mutex. Each change of
 * time or state raises an epoch counter, which a waiter must have seen before it counts as idle.
 */
#include "clock.h"

#include <thread>

namespace plat {

namespace {
thread_local bool t_managed = false;
}

Clock& Clock::instance() {
  static Clock clock;
  return clock;
}

Clock::Clock() : start_(std::chrono::steady_clock::now()) {}

void Clock::set_virtual(bool on, uint64_t start_ms) {
  // The start time is stored before the mode flag, so a thread that sees virtual mode never reads
  // a leftover time.
  virtual_now_.store(start_ms);
  virtual_.store(on);
  poke();
}

uint64_t Clock::now_ms() const {
  if (virtual_.load()) return virtual_now_.load();
  auto d = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

uint64_t Clock::now_us() const {
  if (virtual_.load()) return virtual_now_.load() * 1000;
  auto d = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

void Clock::advance(uint64_t ms) { advance_to(now_ms() + ms); }

void Clock::advance_to(uint64_t t) {
  if (!virtual_.load()) return;
  uint64_t cur = virtual_now_.load();
  // A failed exchange reloads cur, so racing advances settle on the latest target and time never
  // runs backwards here.
  while (t > cur && !virtual_now_.compare_exchange_weak(cur, t)) {
  }
  poke();
}

void Clock::poke() {
  epoch_.fetch_add(1);
  wake_all();
}

void Clock::wake_all() {
  std::lock_guard lock(waiters_mutex_);
  // Holding the mutex keeps each record and its condition variable alive, since a waiter must take
  // it to unlink itself.
  for (Waiter* w = waiters_; w; w = w->next) w->cv->notify_all();
}

uint64_t Clock::next_deadline() const {
  std::lock_guard lock(waiters_mutex_);
  uint64_t best = kNoDeadline;
  for (Waiter* w = waiters_; w; w = w->next)
    if (w->deadline < best) best = w->deadline;
  return best;
}

void Clock::register_waiter(Waiter* w) {
  std::lock_guard lock(waiters_mutex_);
  w->managed = t_managed;
  w->next = waiters_;
  waiters_ = w;
  if (w->managed) ++managed_waiting_;
}

void Clock::unregister_waiter(Waiter* w) {
  std::lock_guard lock(waiters_mutex_);
  for (Waiter** p = &waiters_; *p; p = &(*p)->next) {
    if (*p == w) {
      *p = w->next;
      break;
    }
  }
  if (w->managed) --managed_waiting_;
}

void Clock::mark_seen(Waiter* w, uint64_t e) {
  std::lock_guard lock(waiters_mutex_);
  w->seen_epoch = e;
}

void Clock::sleep_ms(uint64_t ms) {
  if (!virtual_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  if (!t_managed) {
    advance(ms);
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock lock(m);
  wait_for(lock, cv, ms, [] { return false; });
}

void Clock::managed_thread_created() {
  std::lock_guard lock(waiters_mutex_);
  ++managed_threads_;
}

void Clock::managed_thread_attach() { t_managed = true; }

void Clock::managed_thread_ended() {
  std::lock_guard lock(waiters_mutex_);
  // A thread that never attached, or has already ended, leaves the count alone.
  if (t_managed) --managed_threads_;
  t_managed = false;
}

void Clock::managed_thread_not_started() {
  std::lock_guard lock(waiters_mutex_);
  --managed_threads_;
}

bool Clock::current_thread_managed() const { return t_managed; }

bool Clock::quiescent() const {
  std::lock_guard lock(waiters_mutex_);
  if (managed_waiting_ < managed_threads_) return false;
  uint64_t e = epoch_.load();
  for (Waiter* w = waiters_; w; w = w->next) {
    if (!w->managed) continue;
    // A new record starts at epoch 0 while the counter starts at 1, so it cannot pass before its
    // condition was checked once.
    if (w->seen_epoch < e) return false;
    // A wait already due is about to run, so it isn't idle.
    if (w->deadline != kNoDeadline && w->deadline <= now_ms()) return false;
  }
  return true;
}

bool Clock::wait_quiescent(std::chrono::milliseconds limit) const {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!quiescent()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace plat
