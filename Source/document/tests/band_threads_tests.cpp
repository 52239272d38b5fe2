// The shared worker threads: every share runs once, and a second caller (another thread, or a
// share that hands out shares of its own) runs its shares itself instead of waiting for the
// threads it is holding up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "document/compositing/band_threads.h"

namespace {

// A thread other than the calling one held up in a piece of the oldest item, as the system puts a
// thread aside, until the item after `until` is prepared (or two seconds pass).
struct HeldPiece {
  explicit HeldPiece(int32_t until) : until(until) {}
  void piece_of_oldest() {
    if (std::this_thread::get_id() == caller) return;
    ++held;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (prepared.load() <= until && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (prepared.load() > until) ++released_in_time;
  }
  const int32_t until;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int32_t> prepared{0}, held{0}, released_in_time{0};
};

TEST(BandThreads, EveryShareRunsOnceAndCallersInsideOrBesideRunTheirsAlone) {
  constexpr int32_t kShares = 64;
  std::vector<std::atomic<int>> outer(kShares), inner(kShares * kShares);
  run_band_shares(4, kShares, [&](int32_t k) {
    ++outer[static_cast<size_t>(k)];
    // A share that hands out shares: they run on its own thread.
    run_band_shares(4, kShares, [&](int32_t j) { ++inner[static_cast<size_t>(k * kShares + j)]; });
  });
  for (const auto& n : outer) EXPECT_EQ(n.load(), 1);
  for (const auto& n : inner) EXPECT_EQ(n.load(), 1);

  // Two threads at once.
  std::vector<std::atomic<int>> a(kShares), b(kShares);
  std::thread other([&] {
    for (int round = 0; round < 50; ++round) run_band_shares(4, kShares, [&](int32_t k) { ++a[static_cast<size_t>(k)]; });
  });
  for (int round = 0; round < 50; ++round) run_band_shares(4, kShares, [&](int32_t k) { ++b[static_cast<size_t>(k)]; });
  other.join();
  for (int32_t k = 0; k < kShares; ++k) {
    EXPECT_EQ(a[static_cast<size_t>(k)].load(), 50);
    EXPECT_EQ(b[static_cast<size_t>(k)].load(), 50);
  }
}


// Items are prepared and finished on the calling thread in order, each piece of an item worked
// once between the two; no more than `ahead` items are in hand at once, and a crowded pipeline
// finishes its oldest item before it prepares. A pipeline inside a share goes on one thread.
TEST(BandThreads, APipelinePreparesAndFinishesInOrderAroundItsWork) {
  constexpr int32_t kItems = 200;
  for (const int32_t threads : {1, 3, 8}) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> state(kItems, 0);  // 1 prepared, 2 done, 3 finished
    std::vector<std::atomic<int>> pieces_worked(kItems);
    std::atomic<bool> wrong{false};
    int32_t prepared = 0, finished = 0, most_in_hand = 0, finished_before = 0;
    bool crowded = false;
    // Item k has k % 4 pieces (none at all for some).
    run_band_pipeline(
        threads, kItems, 4, 4, 2,
        [&](int32_t k) {
          if (std::this_thread::get_id() != caller || k != prepared) wrong = true;
          // Crowded, the oldest item in hand was finished before this one was prepared.
          if (crowded && finished < k && finished == finished_before) wrong = true;
          finished_before = finished;
          state[static_cast<size_t>(k)] = 1;
          ++prepared;
          most_in_hand = std::max(most_in_hand, prepared - finished);
          crowded = k % 7 == 0;
          return k % 4;
        },
        [&](int32_t k, int32_t from, int32_t to) {
          if (state[static_cast<size_t>(k)] != 1 || from < 0 || from >= to || to > k % 4) wrong = true;
          pieces_worked[static_cast<size_t>(k)] += to - from;
        },
        [&](int32_t k) {
          if (std::this_thread::get_id() != caller || state[static_cast<size_t>(k)] != 1 || pieces_worked[static_cast<size_t>(k)] != k % 4)
            wrong = true;
          state[static_cast<size_t>(k)] = 2;
        },
        [&](int32_t k) {
          if (std::this_thread::get_id() != caller || k != finished || state[static_cast<size_t>(k)] != 2) wrong = true;
          state[static_cast<size_t>(k)] = 3;
          ++finished;
        },
        [&] { return crowded; });
    EXPECT_FALSE(wrong) << threads << " threads";
    EXPECT_EQ(finished, kItems);
    EXPECT_LE(most_in_hand, 4);
  }

  std::vector<std::atomic<int>> inner(16 * 16);
  run_band_shares(4, 16, [&](int32_t k) {
    run_band_pipeline(
        4, 16, 4, 4, 1, [](int32_t) { return 1; }, [&](int32_t j, int32_t, int32_t) { ++inner[static_cast<size_t>(k * 16 + j)]; },
        [](int32_t) {}, [](int32_t) {}, [] { return false; });
  });
  for (const auto& n : inner) EXPECT_EQ(n.load(), 1);
}

// Threads that watched longer than they watch before sleeping are woken for the next item, and
// the calling thread for the last piece of the item it waits for: items prepared slowly and
// pieces worked slowly still all run once, and the items finish in order.
TEST(BandThreads, APipelineWakesThreadsThatSleptBetweenItems) {
  constexpr int32_t kItems = 6;
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
  std::vector<std::atomic<int>> pieces_worked(kItems);
  int32_t finished = 0;
  bool out_of_order = false;
  run_band_pipeline(
      4, kItems, 2, 2, 1,
      [&](int32_t k) {
        if (k % 2) pause();
        return 3;
      },
      [&](int32_t k, int32_t from, int32_t to) {
        if (to == 3 && k % 3 == 0) pause();
        pieces_worked[static_cast<size_t>(k)] += to - from;
      },
      [](int32_t) {},
      [&](int32_t k) {
        out_of_order |= k != finished;
        ++finished;
      },
      [] { return false; });
  EXPECT_FALSE(out_of_order);
  EXPECT_EQ(finished, kItems);
  for (const auto& n : pieces_worked) EXPECT_EQ(n.load(), 3);
}

// A thread held up in a piece of the oldest item (as the system puts a thread aside) does not
// keep the others waiting: items go on being prepared past it, up to most_ahead in hand, and
// still finish in order. Here the oldest item's pieces on the other threads wait until item 6 is
// prepared, which takes more than `ahead` items in hand (they give up after two seconds).
TEST(BandThreads, APipelineGoesOnPastAPieceHeldUp) {
  constexpr int32_t kItems = 12, kAhead = 2, kMostAhead = 8, kHeldUntil = 6;
  HeldPiece hold(kHeldUntil);
  std::vector<std::atomic<int>> pieces_worked(kItems);
  int32_t finished = 0, most_in_hand = 0;
  bool out_of_order = false;
  run_band_pipeline(
      4, kItems, kAhead, kMostAhead, 1,
      [&](int32_t k) {
        // The other threads take the oldest item's pieces meanwhile.
        if (k == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hold.prepared = k + 1;
        most_in_hand = std::max(most_in_hand, k + 1 - finished);
        return 3;
      },
      [&](int32_t k, int32_t from, int32_t to) {
        if (k == 0) hold.piece_of_oldest();
        pieces_worked[static_cast<size_t>(k)] += to - from;
      },
      [](int32_t) {},
      [&](int32_t k) {
        out_of_order |= k != finished;
        ++finished;
      },
      [] { return false; });
  EXPECT_GT(hold.held.load(), 0);
  EXPECT_EQ(hold.released_in_time.load(), hold.held.load());
  EXPECT_LE(most_in_hand, kMostAhead);
  EXPECT_FALSE(out_of_order);
  EXPECT_EQ(finished, kItems);
  for (const auto& n : pieces_worked) EXPECT_EQ(n.load(), 3);
}

// Pieces go out in runs, up to most_run at once while many are left and shorter as the end
// nears: the first item's pieces in full runs (one set-up each), the last item's last pieces one
// at a time, so that a thread put aside there holds back a single piece. Every piece still runs
// once, whichever runs it falls in.
TEST(BandThreads, APipelineTakesFullRunsFirstAndItsLastPiecesOneAtATime) {
  constexpr int32_t kThreads = 4, kItems = 6, kPieces = 24, kMostRun = 6;
  std::mutex m;
  std::vector<std::vector<int32_t>> run_of(kItems, std::vector<int32_t>(kPieces, 0));
  bool wrong = false;
  run_band_pipeline(
      kThreads, kItems, kItems, kItems, kMostRun, [](int32_t) { return kPieces; },
      [&](int32_t k, int32_t from, int32_t to) {
        std::lock_guard<std::mutex> lock(m);
        if (from < 0 || to > kPieces || to - from < 1 || to - from > kMostRun) wrong = true;
        for (int32_t j = std::max(from, 0); j < std::min(to, kPieces); ++j) {
          if (run_of[static_cast<size_t>(k)][static_cast<size_t>(j)] != 0) wrong = true;
          run_of[static_cast<size_t>(k)][static_cast<size_t>(j)] = to - from;
        }
      },
      [](int32_t) {}, [](int32_t) {}, [] { return false; });
  EXPECT_FALSE(wrong);
  for (const std::vector<int32_t>& item : run_of)
    for (const int32_t run : item) EXPECT_GT(run, 0);
  for (const int32_t run : run_of.front()) EXPECT_EQ(run, kMostRun);
  for (int32_t j = kPieces - kThreads; j < kPieces; ++j) EXPECT_EQ(run_of.back()[static_cast<size_t>(j)], 1) << "piece " << j;
}

// While crowded, items in hand that are done give up what they hold even while an older one is
// held back by a thread put aside in it, so that the pipeline goes on preparing instead of
// waiting for that thread. Here crowded() counts the items prepared whose done step has not run
// (as the tiles a band holds until it is drawn), and the oldest item's pieces on the other
// threads wait until item 5 is prepared (they give up after two seconds). done(k) runs once for
// every item, before finish(k).
TEST(BandThreads, ACrowdedPipelineGoesOnOnceItemsPastAHeldOneAreDone) {
  constexpr int32_t kItems = 10, kHeldUntil = 5, kMostHolding = 3;
  const std::thread::id caller = std::this_thread::get_id();
  HeldPiece hold(kHeldUntil);
  std::vector<std::atomic<int>> pieces_worked(kItems);
  std::vector<int> done_times(kItems, 0);
  int32_t holding = 0, finished = 0;
  bool wrong = false;
  run_band_pipeline(
      4, kItems, 2, 8, 1,
      [&](int32_t k) {
        if (k == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hold.prepared = k + 1;
        ++holding;
        return 3;
      },
      [&](int32_t k, int32_t from, int32_t to) {
        if (k == 0) hold.piece_of_oldest();
        pieces_worked[static_cast<size_t>(k)] += to - from;
      },
      [&](int32_t k) {
        if (std::this_thread::get_id() != caller || pieces_worked[static_cast<size_t>(k)] != 3) wrong = true;
        ++done_times[static_cast<size_t>(k)];
        --holding;
      },
      [&](int32_t k) {
        if (k != finished || done_times[static_cast<size_t>(k)] != 1) wrong = true;
        ++finished;
      },
      [&] { return holding >= kMostHolding; });
  EXPECT_GT(hold.held.load(), 0);
  EXPECT_EQ(hold.released_in_time.load(), hold.held.load());
  EXPECT_FALSE(wrong);
  EXPECT_EQ(finished, kItems);
  for (const int n : done_times) EXPECT_EQ(n, 1);
}

}  // namespace
