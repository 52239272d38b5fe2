#include "helper_threads.h"

#include <algorithm>

HelperThreads::~HelperThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (static_cast<int32_t>(helpers_.size()) < helpers)
      helpers_.emplace_back([this, index = static_cast<int32_t>(helpers_.size())] { serve(index); });
    piece_ = &piece;
    count_ = count;
    next_.store(0);
    wanted_ = helpers;
    open_ = true;
    ++generation_;
  }
  wake_.notify_all();
  return true;
}

int32_t HelperThreads::take() {
  int32_t ran = 0;
  for (int32_t k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1), ++ran) (*piece_)(k);
  return ran;
}

void HelperThreads::end() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    left_.wait(lock, [this] { return inside_ == 0; });
    piece_ = nullptr;
  }
  taken_.store(false);
}

void HelperThreads::serve(int32_t index) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (open_ && generation_ != seen && index < wanted_); });
    if (stop_) return;
    seen = generation_;
    ++inside_;
    lock.unlock();
    take();
    lock.lock();
    if (--inside_ == 0) left_.notify_all();
  }
}
