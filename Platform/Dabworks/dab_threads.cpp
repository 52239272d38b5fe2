#include "dab_threads.h"

#include <algorithm>
#include <atomic>

#include "helper_threads.h"

namespace dabworks {

namespace {

// After a dab whose caller ran more than twice its share of the pieces (helpers the system keeps
// putting aside, as where other work holds the cores, come round late and then only make the
// caller wait for the piece they took), this many dabs go on the calling thread alone before the
// helpers are asked again. Counting pieces rather than timing keeps headless runs deterministic.
constexpr int32_t kDabsAloneAfterAWait = 32;

}  // namespace

void share_dab_pieces(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece) {
  static HelperThreads helpers;
  static std::atomic<int32_t> alone_for{0};
  auto alone = [&] {
    for (int32_t k = 0; k < count; ++k) piece(k);
  };
  const int32_t wanted = std::min(threads, count) - 1;
  if (wanted <= 0) return alone();
  // (Two callers at once may both count a dab down: the count only paces the next try.)
  if (const int32_t left = alone_for.load(std::memory_order_relaxed); left > 0) {
    alone_for.store(left - 1, std::memory_order_relaxed);
    return alone();
  }
  if (!helpers.begin(wanted, count, piece)) return alone();
  const int32_t ran_here = helpers.take();
  helpers.end();
  if (ran_here * (wanted + 1) > 2 * count) alone_for.store(kDabsAloneAfterAWait, std::memory_order_relaxed);
}

}  // namespace dabworks
