#include "helper_threads.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HELPER_PAUSE() _mm_pause()
#else
#define HELPER_PAUSE() std::this_thread::yield()
#endif

HelperThreads::~HelperThreads() {
  stop_.store(true);
  for (int32_t i = 0; i < static_cast<int32_t>(helpers_.size()); ++i) wake(i);
  for (std::thread& t : helpers_) t.join();
}

void HelperThreads::wake(int32_t index) {
  Sleeper& s = sleepers_[static_cast<size_t>(index)];
  // A helper counts itself asleep before its last look for work: one that this misses sees the
  // new generation (or the stop), and one it counts either sees its word moved or is woken.
  s.word.fetch_add(1);
  if (s.asleep.load()) s.word.notify_one();
}

void HelperThreads::wake_after(int32_t index, int32_t wanted) {
  const int32_t first = (index + 1) * kWakesAWaker;
  for (int32_t i = first; i < first + kWakesAWaker && i < wanted; ++i) wake(i);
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
  helpers = std::min(helpers, kMostHelpers);
  if (helpers <= 0 || count < 0 || static_cast<uint32_t>(count) > kMostPieces || taken_.exchange(true)) return false;
  while (static_cast<int32_t>(helpers_.size()) < helpers)
    helpers_.emplace_back([this, index = static_cast<int32_t>(helpers_.size())] { serve(index); });
  piece_ = &piece;
  wanted_.store(helpers);
  // The pieces are in place before the new generation shows (its stores release them).
  const uint64_t work = generation_.load() + 1;
  const int32_t slots = helpers + 1;
  count_ = count;
  for (int32_t s = 0; s < slots; ++s) {
    Range& r = ranges_[static_cast<size_t>(s)];
    r.done.store(0, std::memory_order_relaxed);
    r.claim.store(claim_word(work & 0xFFFFFFFFu, range_start(s + 1, slots, count), range_start(s, slots, count)));
  }
  slots_.store(slots);
  generation_.store(work);
  wake_after(-1, helpers);
  return true;
}

void HelperThreads::take_range(uint64_t mine, int32_t slot) {
  Range& r = ranges_[static_cast<size_t>(slot)];
  uint64_t seen = r.claim.load();
  for (;;) {
    const uint32_t end = static_cast<uint32_t>(seen >> 16) & 0xFFFF, next = static_cast<uint32_t>(seen) & 0xFFFF;
    if ((seen >> 32) != mine || next >= end) return;
    if (!r.claim.compare_exchange_weak(seen, seen + 1)) continue;
    // Taken from this work, which cannot end before the piece is done: the piece is this work's.
    (*piece_)(static_cast<int32_t>(next));
    r.done.fetch_add(1);
    seen = r.claim.load();
  }
}

void HelperThreads::take_of(uint64_t work, int32_t slot) {
  const uint64_t mine = work & 0xFFFFFFFFu;
  // (The ranges of a later work, if one began meanwhile, hold its generation: nothing is taken.)
  const int32_t slots = slots_.load();
  if (slot >= slots) return;
  for (int32_t i = 0; i < slots; ++i) take_range(mine, (slot + i) % slots);
}

void HelperThreads::take() { take_of(generation_.load(), 0); }

void HelperThreads::end(const std::function<void()>& while_waiting) {
  // No piece is handed out after this: the ones taken are waited for.
  const int32_t slots = slots_.load();
  std::array<uint32_t, kMostHelpers + 1> taken{};
  for (int32_t s = 0; s < slots; ++s) {
    std::atomic<uint64_t>& claim = ranges_[static_cast<size_t>(s)].claim;
    uint64_t seen = claim.load();
    for (;;) {
      const uint32_t end = static_cast<uint32_t>(seen >> 16) & 0xFFFF;
      taken[static_cast<size_t>(s)] = std::min(static_cast<uint32_t>(seen) & 0xFFFF, end) - range_start(s, slots, count_);
      if (claim.compare_exchange_weak(seen, (seen & ~uint64_t{0xFFFF}) | end)) break;
    }
  }
  bool long_wait = false;
  int32_t spins = 0;
  for (int32_t s = 0; s < slots; ++s) {
    const std::atomic<int32_t>& done = ranges_[static_cast<size_t>(s)].done;
    for (; static_cast<uint32_t>(done.load()) < taken[static_cast<size_t>(s)]; ++spins) {
      if (while_waiting) while_waiting();
      if (spins < kLongWaitSpins) {
        HELPER_PAUSE();
      } else {
        long_wait = true;
        std::this_thread::yield();
      }
    }
  }
  note_wait(long_wait);
  piece_ = nullptr;
  taken_.store(false);
}

void HelperThreads::note_wait(bool long_wait) {
  const bool watching = awake_looks_.load(std::memory_order_relaxed) == kAwakeLooks;
  if (long_wait) {
    // Watching brought the long waits back before its run was out: the next run is longer.
    if (watching && calm_works_ < calm_needed_) calm_needed_ = std::min(calm_needed_ * 2, kMostCalmWorks);
    awake_looks_.store(kCrowdedLooks, std::memory_order_relaxed);
    calm_works_ = 0;
    return;
  }
  if (calm_works_ < kMostCalmWorks) ++calm_works_;
  if (!watching && calm_works_ >= calm_needed_) {
    awake_looks_.store(kAwakeLooks, std::memory_order_relaxed);
    calm_works_ = 0;
  }
}

bool HelperThreads::await_work(int32_t index, uint64_t seen) {
  const int32_t most = awake_looks_.load(std::memory_order_relaxed);
  for (int32_t looks = 1; looks <= most; ++looks) {
    if (stop_.load()) return false;
    if (generation_.load() != seen) return true;
    HELPER_PAUSE();
    // Give a thread with real work the core now and then.
    if (looks % kLooksAYield == 0) std::this_thread::yield();
  }
  // Asleep on its word rather than under a lock: a helper that the system puts aside while it
  // holds a lock would hold up the caller's wake-up for a time slice.
  Sleeper& s = sleepers_[static_cast<size_t>(index)];
  s.asleep.store(true);
  for (;;) {
    const uint32_t word = s.word.load();
    if (stop_.load() || generation_.load() != seen) break;
    s.word.wait(word);
  }
  s.asleep.store(false);
  return !stop_.load();
}

void HelperThreads::serve(int32_t index) {
  uint64_t seen = 0;
  for (;;) {
    if (!await_work(index, seen)) return;
    seen = generation_.load();
    const int32_t wanted = wanted_.load();
    if (index >= wanted) continue;
    // The ones after this helper are woken before its pieces, which they would otherwise wait on.
    wake_after(index, wanted);
    take_of(seen, index + 1);
  }
}
