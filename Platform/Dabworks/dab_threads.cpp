#include "dab_threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "clock.h"
#include "helper_threads.h"

namespace dabworks {

namespace {

std::atomic<bool> g_always_share{false};

// One pace for the process, as there is one team of helpers: how crowded the cores are is the
// machine's. (Two callers at once take turns at it; it only paces the next tries.)
std::mutex g_pace_mutex;
DabPace g_pace;

}  // namespace

void DabPace::new_stroke() {
  alone_known_ = shared_known_ = helpers_awake_ = false;
}

void new_stroke_pace() {
  std::lock_guard<std::mutex> lock(g_pace_mutex);
  g_pace.new_stroke();
}

bool DabPace::go_alone() {
  if (alone_for_ <= 0) return false;
  --alone_for_;
  return true;
}

void DabPace::note(double& mean, bool& known, double cost) {
  mean = known ? mean + kNewestWeight * (cost - mean) : cost;
  known = true;
}

void DabPace::shared(double cost) {
  if (!helpers_awake_) {
    helpers_awake_ = true;
    return;
  }
  note(shared_cost_, shared_known_, cost);
  if (!alone_known_) {
    alone_for_ = 1;
  } else if (shared_cost_ > alone_cost_) {
    alone_for_ = next_stretch_;
    next_stretch_ = std::min(next_stretch_ * 2, kLongestStretch);
  } else {
    next_stretch_ = kFirstStretch;
  }
}

void DabPace::alone(double cost) {
  helpers_awake_ = false;
  // What shared dabs cost before these says nothing of what they cost now: one that lost its
  // helper for a time slice would otherwise keep the next tries losing, stretch after stretch.
  shared_known_ = false;
  note(alone_cost_, alone_known_, cost);
}

void always_share_dabs(bool on) { g_always_share.store(on, std::memory_order_relaxed); }

size_t shared_dab_area() { return g_always_share.load(std::memory_order_relaxed) ? kLeastSharedDabArea : kSharedDabArea; }

void share_dab_pieces(int32_t threads, int32_t count, size_t work, const std::function<void(int32_t)>& piece,
                      const std::function<void()>& while_waiting) {
  static HelperThreads helpers;
  const int32_t wanted = std::min(threads, count) - 1;
  if (wanted <= 0) {
    for (int32_t k = 0; k < count; ++k) piece(k);
    return;
  }
  plat::Clock& clock = plat::Clock::instance();
  const double pixels = static_cast<double>(std::max<size_t>(work, 1));
  const bool always = g_always_share.load(std::memory_order_relaxed);
  bool go_alone;
  {
    std::lock_guard<std::mutex> lock(g_pace_mutex);
    go_alone = !always && g_pace.go_alone();
  }
  const uint64_t start = clock.now_us();
  const bool shared = !go_alone && helpers.begin(wanted, count, piece);
  if (shared) {
    helpers.take();
    helpers.end(while_waiting);
  } else {
    for (int32_t k = 0; k < count; ++k) piece(k);
  }
  const double cost = static_cast<double>(clock.now_us() - start) / pixels;
  std::lock_guard<std::mutex> lock(g_pace_mutex);
  if (shared)
    g_pace.shared(cost);
  else
    g_pace.alone(cost);
}

}  // namespace dabworks
