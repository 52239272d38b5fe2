#include "document/compositing/band_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class BandThreads {
 public:
  ~BandThreads() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void run(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
    const int32_t helpers = std::min(threads, count) - 1;
    // One caller at a time has the threads; another (a thread of its own, or shares that run
    // shares) does its shares itself.
    if (helpers <= 0 || taken_.exchange(true)) {
      for (int32_t k = 0; k < count; ++k) share(k);
      return;
    }
    struct Give {
      std::atomic<bool>& taken;
      ~Give() { taken = false; }
    } give{taken_};
    std::unique_lock<std::mutex> lock(mutex_);
    while (static_cast<int32_t>(workers_.size()) < helpers)
      workers_.emplace_back([this, index = static_cast<int32_t>(workers_.size())] { work(index); });
    share_ = &share;
    count_ = count;
    next_.store(0);
    wanted_ = helpers;
    busy_ = helpers;
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    take_shares();
    lock.lock();
    done_.wait(lock, [this] { return busy_ == 0; });
    share_ = nullptr;
  }

 private:
  void take_shares() {
    for (int32_t k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) (*share_)(k);
  }

  void work(int32_t index) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || (generation_ != seen && index < wanted_); });
      if (stop_) return;
      seen = generation_;
      lock.unlock();
      take_shares();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::atomic<bool> taken_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  const std::function<void(int32_t)>* share_ = nullptr;
  int32_t count_ = 0;
  std::atomic<int32_t> next_{0};
  int32_t wanted_ = 0;
  int32_t busy_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

BandThreads& band_threads() {
  static BandThreads threads;
  return threads;
}

}  // namespace

void run_band_shares(int32_t threads, int32_t count, const std::function<void(int32_t)>& share) {
  band_threads().run(threads, count, share);
}

int32_t available_band_threads() {
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}
