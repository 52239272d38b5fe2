// The shared worker threads: every share runs once, and a second caller (another thread, or a
// share that hands out shares of its own) runs its shares itself instead of waiting for the
// threads it is holding up.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "document/compositing/band_threads.h"

namespace {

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

}  // namespace
