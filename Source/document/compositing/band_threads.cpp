#include "document/compositing/band_threads.h"

#include <algorithm>
#include <atomic>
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
// millisecond of looks unless told fewer, the core yielded now and then); false when it did not.
template <typename Moved>
bool watch_for(Moved moved, int32_t most_looks = HelperThreads::kAwakeLooks) {
  for (int32_t looks = 1; looks <= most_looks; ++looks) {
    if (moved()) return true;
    BAND_PAUSE();
    if (looks % HelperThreads::kLooksAYield == 0) std::this_thread::yield();
  }
  return false;
}

// The hand-out of one pipeline's pieces, with no lock: pieces are taken from one word, and the
// threads wait on the words they watch.
struct Pipeline {
  Pipeline(int32_t count, int32_t threads, int32_t most_run)
      : pieces(static_cast<size_t>(count), 0), left(static_cast<size_t>(count)), count(count), threads(threads),
        most_run(most_run) {}

  // Item k is prepared with n pieces.
  void publish(int32_t k, int32_t n) {
    pieces[static_cast<size_t>(k)] = n;
    left[static_cast<size_t>(k)].store(n, std::memory_order_relaxed);
    prepared.store(k + 1, std::memory_order_release);
    signal.store(k + 1, std::memory_order_release);
    if (n == 1) {
      signal.notify_one();
    } else if (n > 1) {
      signal.notify_all();
    }
  }
  // Every item is prepared: the threads with nothing left to take go.
  void close() {
    signal.store(-1, std::memory_order_release);
    signal.notify_all();
  }
  // How many pieces a thread takes at once from piece j of an item of n: a share of those left in
  // the pipeline for every thread (the items not yet prepared counted as this one), up to most_run.
  // Runs of many pieces cost their set-up once; near the end they shrink to single pieces, so that
  // a thread the system puts aside there holds back as little as can be.
  int32_t run_at(int32_t k, int32_t j, int32_t n) const {
    const int64_t remaining = (n - j) + static_cast<int64_t>(count - 1 - k) * n;
    const int64_t share = (remaining + threads - 1) / threads;
    return static_cast<int32_t>(std::clamp<int64_t>(share, 1, std::min(most_run, n - j)));
  }
  // Takes the next run of pieces of the prepared items, of item `only` or an earlier one when
  // given, as item k's pieces [from, to); false when none is left to take.
  bool claim(int32_t& k, int32_t& from, int32_t& to, int32_t only = -1) {
    uint64_t word = next.load(std::memory_order_acquire);
    for (;;) {
      const auto item = static_cast<int32_t>(word >> 32);
      const auto piece = static_cast<int32_t>(word & 0xFFFFFFFFu);
      if (item >= prepared.load(std::memory_order_acquire) || (only >= 0 && item > only)) return false;
      const int32_t n = pieces[static_cast<size_t>(item)];
      if (piece >= n) {
        // The item is all taken: on to the next (or another thread moved on meanwhile).
        next.compare_exchange_weak(word, static_cast<uint64_t>(item + 1) << 32, std::memory_order_acq_rel);
        word = next.load(std::memory_order_acquire);
        continue;
      }
      const int32_t run = run_at(item, piece, n);
      if (next.compare_exchange_weak(word, word + static_cast<uint64_t>(run), std::memory_order_acq_rel)) {
        k = item;
        from = piece;
        to = piece + run;
        return true;
      }
    }
  }
  // Works item k's pieces [from, to); the item's last piece wakes the calling thread if it sleeps
  // on it.
  void work_run(const std::function<void(int32_t, int32_t, int32_t)>& work, int32_t k, int32_t from, int32_t to) {
    work(k, from, to);
    std::atomic<int32_t>& l = left[static_cast<size_t>(k)];
    if (l.fetch_sub(to - from, std::memory_order_acq_rel) == to - from) l.notify_all();
  }

  // The pieces of each item prepared (read only once `prepared` says it is) and those not done.
  std::vector<int32_t> pieces;
  std::vector<std::atomic<int32_t>> left;
  const int32_t count, threads, most_run;
  std::atomic<int32_t> prepared{0};
  // The items prepared as the threads watch them, -1 once closed.
  std::atomic<int32_t> signal{0};
  // The next piece to take: its item in the high half, the piece in the low.
  std::atomic<uint64_t> next{0};
};

class BandThreads {
 public:
  void run(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
    helpers_.run(threads, count, share);
  }

  void pipeline(int32_t threads, int32_t count, int32_t ahead, int32_t most_ahead, int32_t most_run,
                const std::function<int32_t(int32_t)>& prepare,
                const std::function<void(int32_t, int32_t, int32_t)>& work, const std::function<void(int32_t)>& done,
                const std::function<void(int32_t)>& finish, const std::function<bool()>& crowded) {
    auto alone = [&] {
      for (int32_t k = 0; k < count; ++k) {
        const int32_t pieces = prepare(k);
        if (pieces > 0) work(k, 0, pieces);
        done(k);
        finish(k);
      }
    };
    // The calling thread prepares and finishes; the others do the work.
    const int32_t helpers = threads - 1;
    if (helpers <= 0 || count <= 0) return alone();
    ahead = std::max(ahead, 1);
    most_ahead = std::max(most_ahead, ahead);
    // Pieces go to whichever thread is free once their item is prepared, in order, so that a
    // thread the system holds back delays no piece but its own. Nothing is handed out under a
    // lock: on a crowded machine a thread put aside while it held one kept every other thread
    // waiting for it, the calling thread too. The calling thread, waiting for the oldest item to
    // finish, takes that item's pieces only: one of a later item that the system put it aside in
    // held back every item not yet prepared. And once every piece prepared is taken while the
    // oldest item is not done, a thread put aside holds one of its pieces: the items in hand grow
    // past it (up to most_ahead) rather than leave the other threads waiting for it.
    // A thread with nothing to do watches for a while before it sleeps: one asleep has to be woken
    // for the next item or the last piece, and where other work crowds the cores the thread woken
    // and the one waking it both wait for a core (the calling thread, put aside so between its
    // bands, left the others idle for three quarters of a redraw of a large view).
    Pipeline line(count, threads, std::max(most_run, 1));
    // After a redraw whose calling thread had to sleep for an item, the cores are taken by other
    // work: a thread that watched for its next item there took the core from one holding a piece.
    const int32_t looks = slept_.load(std::memory_order_relaxed) ? HelperThreads::kCrowdedLooks : HelperThreads::kAwakeLooks;
    bool slept = false;
    const std::function<void(int32_t)> serve_items = [&](int32_t) {
      for (;;) {
        // What was prepared before the look for a piece: a later item wakes the thread.
        const int32_t seen = line.signal.load(std::memory_order_acquire);
        int32_t k = 0, from = 0, to = 0;
        if (line.claim(k, from, to)) {
          line.work_run(work, k, from, to);
          continue;
        }
        // Closed, every item is prepared and each of their pieces taken.
        if (seen < 0) return;
        if (watch_for([&] { return line.signal.load(std::memory_order_acquire) != seen; }, looks)) continue;
        line.signal.wait(seen, std::memory_order_acquire);
      }
    };
    // While the threads serve another caller, this one does everything itself.
    if (!helpers_.begin(helpers, helpers, serve_items)) return alone();
    int32_t finished = 0;
    // Whether each item's done step has run (once, on this thread, before it is finished).
    std::vector<char> given_up(static_cast<size_t>(count), 0);
    auto give_up = [&](int32_t k) {
      if (given_up[static_cast<size_t>(k)]) return;
      given_up[static_cast<size_t>(k)] = 1;
      done(k);
    };
    // Whether an item in hand after the oldest is done and has not given up what it holds.
    auto done_not_given_up = [&](int32_t k) {
      for (int32_t i = finished + 1; i < k; ++i)
        if (!given_up[static_cast<size_t>(i)] && line.left[static_cast<size_t>(i)].load(std::memory_order_acquire) == 0) return true;
      return false;
    };
    // Finishes the oldest item; false (having done nothing more) when it is not done and, short
    // of `until_done`, none of its pieces is left to take (`taking`) or it is not done (`no`).
    enum class Wait { no, taking, until_done };
    auto finish_next = [&](Wait wait) {
      std::atomic<int32_t>& left = line.left[static_cast<size_t>(finished)];
      for (int32_t now = left.load(std::memory_order_acquire); now > 0; now = left.load(std::memory_order_acquire)) {
        if (wait == Wait::no) return false;
        int32_t k = 0, from = 0, to = 0;
        if (line.claim(k, from, to, finished)) {
          line.work_run(work, k, from, to);
          continue;
        }
        if (wait == Wait::taking) return false;
        // Every piece is out: the last of the item's wakes this thread.
        if (!watch_for([&] { return left.load(std::memory_order_acquire) != now; })) {
          slept = true;
          left.wait(now, std::memory_order_acquire);
        }
      }
      give_up(finished);
      finish(finished++);
      return true;
    };
    for (int32_t k = 0; k < count; ++k) {
      while (finished < k && k - finished >= ahead)
        if (!finish_next(k - finished < most_ahead ? Wait::taking : Wait::until_done)) break;
      // Crowded, the items in hand whose pieces are done give up what they hold, the later ones
      // too while the oldest is held back; while that is not enough, this thread takes the pieces
      // in hand or waits for an item to be done. (Waiting for the oldest alone kept every thread
      // waiting for the one the system put aside in it.)
      while (finished < k && crowded()) {
        if (finish_next(Wait::no)) continue;
        if (done_not_given_up(k)) {
          for (int32_t i = finished + 1; i < k; ++i)
            if (line.left[static_cast<size_t>(i)].load(std::memory_order_acquire) == 0) give_up(i);
          continue;
        }
        int32_t j = 0, from = 0, to = 0;
        if (line.claim(j, from, to)) {
          line.work_run(work, j, from, to);
          continue;
        }
        // Every piece in hand is out: the oldest item's last piece wakes this thread if none is
        // done meanwhile.
        std::atomic<int32_t>& oldest = line.left[static_cast<size_t>(finished)];
        const int32_t now = oldest.load(std::memory_order_acquire);
        if (now == 0) continue;
        if (!watch_for([&] { return oldest.load(std::memory_order_acquire) != now || done_not_given_up(k); })) {
          slept = true;
          oldest.wait(now, std::memory_order_acquire);
        }
      }
      line.publish(k, std::max(prepare(k), 0));
      while (finished <= k && finish_next(Wait::no)) {
      }
    }
    line.close();
    while (finished < count) finish_next(Wait::until_done);
    helpers_.end();
    slept_.store(slept, std::memory_order_relaxed);
  }

 private:
  HelperThreads helpers_;
  // Whether the calling thread of the last pipeline slept waiting for an item.
  std::atomic<bool> slept_{false};
};

BandThreads& band_threads() {
  static BandThreads threads;
  return threads;
}

}  // namespace

void run_band_shares(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
  band_threads().run(threads, count, share);
}

void run_band_pipeline(int32_t threads, int32_t count, int32_t ahead, int32_t most_ahead, int32_t most_run,
                       const std::function<int32_t(int32_t)>& prepare,
                       const std::function<void(int32_t, int32_t, int32_t)>& work,
                       const std::function<void(int32_t)>& done, const std::function<void(int32_t)>& finish,
                       const std::function<bool()>& crowded) {
  band_threads().pipeline(threads, count, ahead, most_ahead, most_run, prepare, work, done, finish, crowded);
}

int32_t available_band_threads() {
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}
