#include "helper_threads.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HELPER_PAUSE() _mm_pause()
#else
#define HELPER_PAUSE() std::this_thread::yield()
#endif

HelperThreads::~HelperThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void HelperThreads::run(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece) {
  const int32_t helpers = std::min(std::max(threads, 1), std::max(count, 0)) - 1;
  if (helpers <= 0 || !begin(helpers, count, piece)) {
    for (int32_t k = 0; k < count; ++k) piece(k);
    return;
  }
  take();
  end();
}

bool HelperThreads::begin(int32_t helpers, int32_t count, const std::function<void(int32_t)>& piece) {
  if (helpers <= 0 || taken_.exchange(true)) return false;
  while (static_cast<int32_t>(helpers_.size()) < helpers)
    helpers_.emplace_back([this, index = static_cast<int32_t>(helpers_.size())] { serve(index); });
  piece_ = &piece;
  count_ = count;
  next_.store(0);
  wanted_.store(helpers);
  open_.store(true);
  // The pieces are in place before the new generation shows (its store releases them).
  generation_.fetch_add(1);
  if (sleeping_.load() > 0) {
    // Taken under the lock, so that a helper between its last look and its sleep sees it.
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
  }
  return true;
}

void HelperThreads::take() {
  for (int32_t k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) (*piece_)(k);
}

void HelperThreads::end() {
  open_.store(false);
  // A helper counts itself in before it looks whether the work is open, so that after this no
  // helper can come in: the ones inside finish their pieces.
  for (int32_t spins = 0; inside_.load() != 0; ++spins) {
    if (spins < 4096)
      HELPER_PAUSE();
    else
      std::this_thread::yield();
  }
  piece_ = nullptr;
  taken_.store(false);
}

bool HelperThreads::await_work(uint64_t seen) {
  for (int32_t looks = 1; looks <= kAwakeLooks; ++looks) {
    if (stop_.load()) return false;
    if (generation_.load() != seen) return true;
    HELPER_PAUSE();
    // Give a thread with real work the core now and then.
    if (looks % kLooksAYield == 0) std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sleeping_.fetch_add(1);
  wake_.wait(lock, [&] { return stop_.load() || generation_.load() != seen; });
  sleeping_.fetch_sub(1);
  return !stop_.load();
}

void HelperThreads::serve(int32_t index) {
  uint64_t seen = 0;
  for (;;) {
    if (!await_work(seen)) return;
    seen = generation_.load();
    if (index >= wanted_.load()) continue;
    inside_.fetch_add(1);
    // Still the work this helper saw, and still open: it joins; else it counts itself out.
    if (open_.load() && generation_.load() == seen) take();
    inside_.fetch_sub(1);
  }
}
