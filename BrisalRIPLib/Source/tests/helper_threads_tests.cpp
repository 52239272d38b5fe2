#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "helper_threads.h"

namespace {

TEST(HelperThreads, EveryPieceRunsOnceOnAnyNumberOfThreads) {
  HelperThreads helpers;
  for (int32_t threads : {1, 2, 3, 8, 16})
    for (int32_t count : {0, 1, 2, 7, 8, 9, 40}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(count));
        helpers.run(threads, count, [&](int32_t k) { runs[static_cast<size_t>(k)].fetch_add(1); });
        for (int32_t k = 0; k < count; ++k)
          ASSERT_EQ(runs[static_cast<size_t>(k)].load(), 1) << threads << " threads, " << count << " pieces, piece " << k;
      }
    }
}

// Work that comes while the helpers still watch for it, and work that has to wake them from
// their sleep, both run every piece once and return: no wake-up is lost between a helper's last
// look and its sleep.
TEST(HelperThreads, WorkFindsTheHelpersAwakeOrWakesThemFromSleep) {
  HelperThreads helpers;
  // Well past the helpers' watch, and about at its end.
  const auto asleep = std::chrono::milliseconds(5);
  for (int round = 0; round < 60; ++round) {
    // Now and then long enough apart for the helpers to fall asleep, at times just about then.
    if (round % 3 == 1) std::this_thread::sleep_for(asleep);
    if (round % 3 == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::atomic<int32_t>> runs(24);
    helpers.run(4, 24, [&](int32_t k) { runs[static_cast<size_t>(k)].fetch_add(1); });
    for (size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k].load(), 1) << "round " << round << ", piece " << k;
  }
}

// Every helper a work wants comes to it, whether it watched for the work or slept (woken by the
// caller or by a helper woken before it), for teams small and large: each helper's piece waits
// until all of them are in hand at once, which takes as many helpers as pieces, while the caller
// takes none. A helper never woken leaves the pieces short of that (the wait gives up after a
// long while instead of hanging).
TEST(HelperThreads, EveryWantedHelperComesAwakeOrAsleep) {
  for (int32_t wanted : {1, 2, 3, 6, 13}) {
    HelperThreads helpers;
    for (int round = 0; round < 6; ++round) {
      if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));   // asleep
      std::atomic<int32_t> in_hand{0};
      std::atomic<bool> release{false};
      const std::function<void(int32_t)> piece = [&](int32_t) {
        in_hand.fetch_add(1);
        while (!release.load()) std::this_thread::yield();
      };
      ASSERT_TRUE(helpers.begin(wanted, wanted, piece));
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (in_hand.load() < wanted && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      const int32_t came = in_hand.load();
      release.store(true);
      helpers.end();
      ASSERT_EQ(came, wanted) << wanted << " helpers wanted, round " << round;
    }
  }
}

// A piece that shares work of its own does it on its own thread.
TEST(HelperThreads, APieceThatSharesWorkDoesItItself) {
  HelperThreads helpers;
  std::atomic<int32_t> inner{0};
  helpers.run(4, 6, [&](int32_t) {
    const std::thread::id mine = std::this_thread::get_id();
    helpers.run(4, 5, [&](int32_t) {
      EXPECT_EQ(std::this_thread::get_id(), mine);
      inner.fetch_add(1);
    });
  });
  EXPECT_EQ(inner.load(), 30);
}

// While the helpers are held up in one caller's pieces, another caller is not kept waiting for
// them: it does its pieces alone.
TEST(HelperThreads, ASecondCallerIsNotHeldUpByTheFirstCallersHelpers) {
  HelperThreads helpers;
  std::atomic<bool> release{false};
  std::atomic<int32_t> started{0};
  std::thread first([&] {
    helpers.run(4, 4, [&](int32_t) {
      started.fetch_add(1);
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  while (started.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::atomic<int32_t> done{0};
  const std::thread::id mine = std::this_thread::get_id();
  helpers.run(4, 10, [&](int32_t) {
    EXPECT_EQ(std::this_thread::get_id(), mine);
    done.fetch_add(1);
  });
  EXPECT_EQ(done.load(), 10);
  release.store(true);
  first.join();
  EXPECT_EQ(started.load(), 4);
}

// Begun, the pieces go to the helpers while the caller does something else; the caller's own
// taking and the end leave every piece run once, and a second begin while the first holds the
// helpers is refused.
TEST(HelperThreads, BegunWorkRunsOnceAndHoldsTheHelpersUntilItsEnd) {
  HelperThreads helpers;
  std::vector<std::atomic<int32_t>> runs(50);
  const std::function<void(int32_t)> piece = [&](int32_t k) { runs[static_cast<size_t>(k)].fetch_add(1); };
  ASSERT_TRUE(helpers.begin(3, 50, piece));
  EXPECT_FALSE(helpers.begin(3, 50, piece));
  helpers.take();
  helpers.end();
  for (size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << k;
  EXPECT_TRUE(helpers.begin(1, 0, piece));
  helpers.end();
}

// Work after work, each ended as soon as the caller has run out of pieces: every piece runs once,
// inside its own work's span (a helper that comes late to ended work takes nothing of it, nor
// of the work after it), and the pieces that helpers took are done when end returns.
TEST(HelperThreads, APieceRunsOnceAndOnlyInsideItsOwnWork) {
  HelperThreads helpers;
  std::atomic<int32_t> stray{0};
  for (int32_t round = 0; round < 400; ++round) {
    const int32_t count = 1 + round % 13;
    std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(count));
    std::atomic<bool> ended{false};
    const std::function<void(int32_t)> piece = [&](int32_t k) {
      if (ended.load()) stray.fetch_add(1);
      // Now and then a piece long enough for the helpers to come in.
      if (k % 5 == 4) std::this_thread::sleep_for(std::chrono::microseconds(50));
      runs[static_cast<size_t>(k)].fetch_add(1);
    };
    ASSERT_TRUE(helpers.begin(1 + round % 7, count, piece));
    helpers.take();
    helpers.end();
    for (int32_t k = 0; k < count; ++k) ASSERT_EQ(runs[static_cast<size_t>(k)].load(), 1) << "round " << round << ", piece " << k;
    ended.store(true);
    // Between works now and then, as between a stroke's dabs.
    if (round % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  EXPECT_EQ(stray.load(), 0);
}

// Ended before the caller takes anything, work has its untaken pieces left undone: end hands no
// more out and waits only for those the helpers took.
TEST(HelperThreads, EndHandsOutNoMorePieces) {
  HelperThreads helpers;
  for (int32_t round = 0; round < 50; ++round) {
    std::atomic<int32_t> ran{0};
    std::atomic<bool> ended{false};
    std::atomic<int32_t> late{0};
    const std::function<void(int32_t)> piece = [&](int32_t) {
      if (ended.load()) late.fetch_add(1);
      ran.fetch_add(1);
    };
    ASSERT_TRUE(helpers.begin(4, 1000, piece));
    helpers.end();
    ended.store(true);
    const int32_t at_end = ran.load();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(ran.load(), at_end) << "round " << round;
    EXPECT_EQ(late.load(), 0) << "round " << round;
  }
}

// A piece a helper holds can wait on something only the calling thread does: end does it
// while it waits, until the piece is done.
TEST(HelperThreads, EndDoesWhatTheHelpersPiecesWaitOnWhileItWaits) {
  HelperThreads helpers;
  for (int32_t round = 0; round < 20; ++round) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int32_t> asked{0}, served{0}, done{0};
    const std::function<void(int32_t)> piece = [&](int32_t) {
      if (std::this_thread::get_id() == caller) return;
      asked.fetch_add(1);
      while (served.load() == 0) std::this_thread::yield();
      done.fetch_add(1);
    };
    ASSERT_TRUE(helpers.begin(2, 4, piece));
    while (asked.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    int32_t calls = 0;
    helpers.end([&] {
      ++calls;
      served.store(1);
    });
    EXPECT_GE(calls, 1) << "round " << round;
    EXPECT_EQ(done.load(), asked.load()) << "round " << round;
  }
}

// Works until the helpers watch for work again (up to a cap), counted. The works are of no
// pieces, so that none can wait for a helper: on a crowded machine a helper with a piece of real
// work in hand is put aside now and then, and each such wait would start the run again.
int32_t works_until_watching(HelperThreads& helpers) {
  const std::function<void(int32_t)> nothing = [](int32_t) {};
  int32_t works = 0;
  while (helpers.awake_looks() != HelperThreads::kAwakeLooks && works < 20000) {
    EXPECT_TRUE(helpers.begin(1, 0, nothing));
    helpers.end();
    ++works;
  }
  return works;
}

// One work whose end waits long for a piece a helper holds, as for a helper the system put aside.
// The helper holds its piece until the end has looked for it past a long wait, so that the wait
// is long however late the system runs the caller or the helper.
void wait_long_for_a_helper(HelperThreads& helpers) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helper_in{false};
  std::atomic<int32_t> looks{0};
  const std::function<void(int32_t)> piece = [&](int32_t) {
    if (std::this_thread::get_id() == caller) return;
    helper_in.store(true);
    while (looks.load() <= HelperThreads::kLongWaitSpins) std::this_thread::yield();
  };
  ASSERT_TRUE(helpers.begin(1, 2, piece));
  while (!helper_in.load()) std::this_thread::sleep_for(std::chrono::microseconds(50));
  helpers.take();
  helpers.end([&] { looks.fetch_add(1); });
}

// A long wait for a helper's piece sends the helpers to sleep at once after their pieces; they
// watch again after a run of works without one, a run that doubles when the long waits come back
// before it is out.
TEST(HelperThreads, ALongWaitForAHelperSendsTheHelpersToSleepForARunOfWorks) {
  HelperThreads helpers;
  EXPECT_EQ(helpers.awake_looks(), HelperThreads::kAwakeLooks);
  wait_long_for_a_helper(helpers);
  EXPECT_EQ(helpers.awake_looks(), HelperThreads::kCrowdedLooks);
  EXPECT_EQ(works_until_watching(helpers), HelperThreads::kFirstCalmWorks);
  ASSERT_EQ(helpers.awake_looks(), HelperThreads::kAwakeLooks);
  wait_long_for_a_helper(helpers);
  EXPECT_EQ(helpers.awake_looks(), HelperThreads::kCrowdedLooks);
  EXPECT_EQ(works_until_watching(helpers), 2 * HelperThreads::kFirstCalmWorks);
  EXPECT_EQ(helpers.awake_looks(), HelperThreads::kAwakeLooks);
}

// Work cut into more pieces than a work can hand out is done by the caller alone, every piece once.
TEST(HelperThreads, WorkOfTooManyPiecesRunsOnTheCaller) {
  HelperThreads helpers;
  const int32_t count = static_cast<int32_t>(HelperThreads::kMostPieces) + 1;
  const std::function<void(int32_t)> nothing = [](int32_t) {};
  EXPECT_FALSE(helpers.begin(3, count, nothing));
  const std::thread::id mine = std::this_thread::get_id();
  std::vector<int32_t> runs(static_cast<size_t>(count), 0);
  std::atomic<int32_t> elsewhere{0};
  helpers.run(4, count, [&](int32_t k) {
    if (std::this_thread::get_id() != mine) elsewhere.fetch_add(1);
    ++runs[static_cast<size_t>(k)];
  });
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), count);
}

}  // namespace
