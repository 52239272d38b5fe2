#include "dab_threads.h"

#include <algorithm>
#include <atomic>

#include "clock.h"
#include "helper_threads.h"

namespace dabworks {

namespace {

// After a dab whose caller waited for its helpers more than twice as long as it worked itself
// (helpers the system keeps putting aside, as where other work holds the cores), this many
// dabs go on the calling thread alone before the helpers are asked again.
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
  plat::Clock& clock = plat::Clock::instance();
  const uint64_t start = clock.now_us();
  helpers.take();
  const uint64_t taken = clock.now_us();
  helpers.end();
  if (clock.now_us() - taken > 2 * (taken - start)) alone_for.store(kDabsAloneAfterAWait, std::memory_order_relaxed);
}

}  // namespace dabworks
