#include "document/compositing/band_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "helper_threads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BAND_PAUSE() _mm_pause()
#else
#define BAND_PAUSE() std::this_thread::yield()
#endif

namespace {

// Watches for moved() to come true as the helpers watch for their next work (about a
// millisecond of looks, the core yielded now and then); false when it did not.
template <typename Moved>
bool watch_for(Moved moved) {
  for (int32_t looks = 1; looks <= HelperThreads::kAwakeLooks; ++looks) {
    if (moved()) return true;
    BAND_PAUSE();
    if (looks % HelperThreads::kLooksAYield == 0) std::this_thread::yield();
  }
  return false;
}

class BandThreads {
 public:
  void run(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
    helpers_.run(threads, count, share);
  }

  void pipeline(int32_t threads, int32_t count, int32_t ahead,
                const std::function<int32_t(int32_t)>& prepare,
                const std::function<void(int32_t, int32_t)>& work,
                const std::function<void(int32_t)>& finish, const std::function<bool()>& crowded) {
    auto alone = [&] {
      for (int32_t k = 0; k < count; ++k) {
        const int32_t pieces = prepare(k);
        for (int32_t j = 0; j < pieces; ++j) work(k, j);
        finish(k);
      }
    };
    // The calling thread prepares and finishes; the others do the work.
    const int32_t helpers = threads - 1;
    if (helpers <= 0 || count <= 0) return alone();
    ahead = std::max(ahead, 1);
    // Pieces go to whichever thread is free once their item is prepared, in order, so that a
    // thread the system holds back delays no piece but its own; the calling thread, waiting for
    // an item to finish, takes prepared pieces meanwhile.
    // A thread with nothing to do watches for a while before it sleeps: one asleep has to be woken
    // for the next item or the last piece, and where other work crowds the cores the thread woken
    // and the one waking it both wait for a core (the calling thread, put aside so between its
    // bands, left the others idle for three quarters of a redraw of a large view).
    std::mutex m;
    std::condition_variable ready, worked;
    int32_t prepared = 0, next_item = 0, next_piece = 0;
    bool closed = false;
    // What the threads watch, without the lock: the items prepared (or -1 once closed) and the
    // pieces done.
    std::atomic<int32_t> prepared_seen{0};
    std::atomic<uint32_t> pieces_done{0};
    std::vector<int32_t> pieces(static_cast<size_t>(count), 0), left(static_cast<size_t>(count), 0);
    auto skip_empty = [&] {
      while (next_item < prepared && next_piece >= pieces[static_cast<size_t>(next_item)]) {
        ++next_item;
        next_piece = 0;
      }
    };
    auto work_one = [&](std::unique_lock<std::mutex>& lock) {
      const int32_t k = next_item, j = next_piece++;
      skip_empty();
      lock.unlock();
      work(k, j);
      lock.lock();
      pieces_done.fetch_add(1, std::memory_order_release);
      if (--left[static_cast<size_t>(k)] == 0) worked.notify_all();
    };
    const std::function<void(int32_t)> serve_items = [&](int32_t) {
      std::unique_lock<std::mutex> lock(m);
      for (;;) {
        if (next_item >= prepared && !closed) {
          const int32_t seen = prepared;
          lock.unlock();
          watch_for([&] { return prepared_seen.load(std::memory_order_acquire) != seen; });
          lock.lock();
        }
        ready.wait(lock, [&] { return next_item < prepared || closed; });
        if (next_item >= prepared) return;
        work_one(lock);
      }
    };
    // While the threads serve another caller, this one does everything itself.
    if (!helpers_.begin(helpers, helpers, serve_items)) return alone();
    int32_t finished = 0;
    // Finishes the oldest item; false (having done nothing) when it is not done and wait is not set.
    auto finish_next = [&](bool wait) {
      {
        std::unique_lock<std::mutex> lock(m);
        while (left[static_cast<size_t>(finished)] > 0) {
          if (!wait) return false;
          if (next_item < prepared) {
            work_one(lock);
          } else {
            const uint32_t seen = pieces_done.load(std::memory_order_acquire);
            lock.unlock();
            const bool moved = watch_for([&] { return pieces_done.load(std::memory_order_acquire) != seen; });
            lock.lock();
            // A piece done or an item prepared meanwhile is seen by the loop; otherwise sleep.
            if (!moved && left[static_cast<size_t>(finished)] > 0 && next_item >= prepared) worked.wait(lock);
          }
        }
      }
      finish(finished++);
      return true;
    };
    for (int32_t k = 0; k < count; ++k) {
      while (finished < k && k - finished >= ahead) finish_next(true);
      // Crowded, the oldest item is finished first: the window of items in hand slides.
      if (finished < k && crowded()) finish_next(true);
      const int32_t n = std::max(prepare(k), 0);
      {
        std::lock_guard<std::mutex> lock(m);
        pieces[static_cast<size_t>(k)] = n;
        left[static_cast<size_t>(k)] = n;
        prepared = k + 1;
        prepared_seen.store(prepared, std::memory_order_release);
        skip_empty();
      }
      if (n == 1) {
        ready.notify_one();
      } else if (n > 1) {
        ready.notify_all();
      }
      while (finished <= k && finish_next(false)) {
      }
    }
    {
      std::lock_guard<std::mutex> lock(m);
      closed = true;
      prepared_seen.store(-1, std::memory_order_release);
    }
    ready.notify_all();
    while (finished < count) finish_next(true);
    helpers_.end();
  }

 private:
  HelperThreads helpers_;
};

BandThreads& band_threads() {
  static BandThreads threads;
  return threads;
}

}  // namespace

void run_band_shares(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
  band_threads().run(threads, count, share);
}

void run_band_pipeline(int32_t threads, int32_t count, int32_t ahead,
                       const std::function<int32_t(int32_t)>& prepare,
                       const std::function<void(int32_t, int32_t)>& work,
                       const std::function<void(int32_t)>& finish,
                       const std::function<bool()>& crowded) {
  band_threads().pipeline(threads, count, ahead, prepare, work, finish, crowded);
}

int32_t available_band_threads() {
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}
