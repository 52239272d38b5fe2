// Helper threads for work cut into pieces: they sleep between calls, and the calling thread takes
// pieces too. A call waits only for the helpers that joined it: one the system has not run yet
// when the work is all taken joins no more and is not waited for. (Where other work holds the
// cores, waiting for every helper to come round costs a time slice each: a dab of radius 150
// took hundreds of times as long on eight threads as on one with the cores busy twice over.)
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HelperThreads {
 public:
  HelperThreads() = default;
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;
  ~HelperThreads();

  // Runs piece(k) for every k in [0, count) once, on up to `threads` threads counting the
  // caller, pieces going out in the order of k as threads come free; returns when all are done.
  // While the helpers serve one caller, another (or a piece itself) does its pieces alone.
  void run(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece);

  // The same in steps, for a caller that does other work meanwhile: begin hands the pieces to up
  // to `helpers` helpers (false, with nothing handed out, while they serve another caller);
  // take runs pieces on the calling thread until none is left and says how many it ran; end
  // waits for the helpers that joined and gives the helpers back.
  bool begin(int32_t helpers, int32_t count, const std::function<void(int32_t)>& piece);
  int32_t take();
  void end();

 private:
  void serve(int32_t index);

  std::atomic<bool> taken_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable left_;
  std::vector<std::thread> helpers_;
  const std::function<void(int32_t)>* piece_ = nullptr;
  int32_t count_ = 0;
  std::atomic<int32_t> next_{0};
  int32_t wanted_ = 0;
  int32_t inside_ = 0;  // helpers in the current work
  uint64_t generation_ = 0;
  bool open_ = false;  // helpers may still join the current work
  bool stop_ = false;
};
