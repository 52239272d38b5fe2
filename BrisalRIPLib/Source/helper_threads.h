// Helper threads for work cut into pieces; the calling thread takes pieces too. A call waits only
// for the pieces that helpers took: a helper the system has not run yet when the work is all taken
// joins no more and is not waited for, nor is one the system put aside after its last piece.
// (Where other work holds the cores, waiting for every helper to come round costs a time slice
// each: a dab of radius 150 took hundreds of times as long on eight threads as on one with the
// cores busy twice over.)
//
// After its last piece a helper stays awake a short while, watching for the next work, and only
// then sleeps: the calls of a stroke come a few tens of microseconds apart, and waking a sleeping
// thread costs about as much as a big dab's share of work. But where other work crowds the
// cores, helpers that watch are put aside by the system with a piece in hand now and then, and
// the caller waits for that piece a whole time slice (a few of those in a stroke cost more than
// all the sharing gains); helpers woken from their sleep for each work are not, so once a call
// waits that long the helpers sleep at once after their pieces, and watch again only after a
// run of works without such a wait (a run that doubles each time watching brings the waits back
// soon).
//
// A sleeping helper sleeps on a word of its own, and only the helpers a work wants are woken:
// the caller wakes the first two, and each helper woken wakes two more before its pieces, so
// that the caller pays for two wake-ups whatever the team (each costs it a system call, and a
// few microseconds where the kernel has to reach another core), the wake-ups spread over the
// team in a few steps, and helpers the work does not want sleep on.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class HelperThreads {
 public:
  // How many looks a helper takes for the next work before it sleeps: a pause of the core's
  // between looks, the core yielded every kLooksAYield, about a millisecond in all. (Counted, not
  // timed, so that a headless run's virtual clock has nothing to do with it.)
  static constexpr int32_t kAwakeLooks = 32768;
  static constexpr int32_t kLooksAYield = 1024;
  // The looks a helper takes while the cores are crowded: about as long as the caller takes to
  // hand out its next work, no longer.
  static constexpr int32_t kCrowdedLooks = 64;
  // A wait at the end of a call that runs past this many pauses (a good part of a millisecond)
  // is a helper put aside with a piece in hand. (Counted, as the looks are.)
  static constexpr int32_t kLongWaitSpins = 4096;
  // The works without a long wait before the helpers watch again, at first and at most.
  static constexpr int32_t kFirstCalmWorks = 256;
  static constexpr int32_t kMostCalmWorks = 1 << 20;
  // The most pieces one work can be cut into.
  static constexpr uint32_t kMostPieces = 0xFFFF;
  // The most helpers one work is handed to.
  static constexpr int32_t kMostHelpers = 64;
  // How many helpers each waker wakes.
  static constexpr int32_t kWakesAWaker = 2;

  HelperThreads() = default;
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;
  ~HelperThreads();

  // Runs piece(k) for every k in [0, count) once, on up to `threads` threads counting the
  // caller, each thread taking pieces of neighbouring k in order, its own run of them first
  // (see Range); returns when all are done.
  // While the helpers serve one caller, another (or a piece itself) does its pieces alone.
  void run(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece);

  // The same in steps, for a caller that does other work meanwhile: begin hands the pieces to up
  // to `helpers` helpers (false, with nothing handed out, while they serve another caller or
  // for more than kMostPieces pieces);
  // take runs pieces on the calling thread until none is left; end hands out no more pieces,
  // waits for those taken to be done and gives the helpers back. Pieces that need the calling
  // thread to do something for them (work that must stay on it) can have it done meanwhile:
  // end calls while_waiting between its looks at the pieces still out.
  bool begin(int32_t helpers, int32_t count, const std::function<void(int32_t)>& piece);
  void take();
  void end(const std::function<void()>& while_waiting = {});

  // How many looks for the next work the helpers now take before they sleep.
  int32_t awake_looks() const { return awake_looks_.load(std::memory_order_relaxed); }

 private:
  void serve(int32_t index);
  // Helper `index` waits for work newer than `seen` (true) or the end of the helpers (false).
  bool await_work(int32_t index, uint64_t seen);
  // Whether the helpers watch for the next work, told from how long the end of a call waited.
  void note_wait(bool long_wait);
  // Runs pieces of the work of generation `work` while it has any left: those of range `slot`
  // first, then those left in the others.
  void take_of(uint64_t work, int32_t slot);
  // Runs pieces of range `slot` of the work of generation `mine` while it has any left.
  void take_range(uint64_t mine, int32_t slot);
  // Wakes helper `index` if it sleeps (and tells it to look again if it is about to).
  void wake(int32_t index);
  // The helpers that helper `index` wakes (the caller counting as -1) for a work wanting `wanted`.
  void wake_after(int32_t index, int32_t wanted);

  // A work's pieces are cut into one run of neighbouring pieces for each thread (the caller's
  // first, then helper 0's, and so on), each thread taking its own first and then what is left
  // of the others'. A thread so gets about the same part of each work: the rows of a stroke's
  // dabs, which follow each other a few pixels apart, stay in the cache of the core that painted
  // them last, and no two threads take pieces through one cache line. (Handed out from one
  // counter, each dab's rows went to whichever thread came first: a helper then took more than
  // twice as long over a dab's rows as one thread alone, waiting on pixels other cores held,
  // and the threads queued on the counter's line.)
  //
  // A range's pieces still to hand out are one word, so that a piece is only ever taken from
  // the work it belongs to: the work's generation (its low half) in the high 32 bits, the end of
  // the range and its next piece in 16 bits each. A helper that comes late to old work finds its
  // generation gone and takes nothing.
  static uint64_t claim_word(uint64_t generation, uint32_t end, uint32_t next) {
    return (generation << 32) | (static_cast<uint64_t>(end) << 16) | next;
  }
  // The first piece of range `slot` of `slots` over `count` pieces.
  static uint32_t range_start(int32_t slot, int32_t slots, int32_t count) {
    return static_cast<uint32_t>(static_cast<int64_t>(slot) * count / slots);
  }
  struct alignas(64) Range {
    std::atomic<uint64_t> claim{0};
    std::atomic<int32_t> done{0};   // pieces of the range done, by any thread
  };

  // Where a helper sleeps: its word, moved to wake it, and whether it sleeps on it (a cache
  // line each, so that a wake-up touches nobody else's).
  struct alignas(64) Sleeper {
    std::atomic<uint32_t> word{0};
    std::atomic<bool> asleep{false};
  };

  std::atomic<bool> taken_{false};
  std::array<Sleeper, kMostHelpers> sleepers_;
  std::vector<std::thread> helpers_;
  const std::function<void(int32_t)>* piece_ = nullptr;
  std::array<Range, kMostHelpers + 1> ranges_;
  std::atomic<int32_t> slots_{0};      // ranges of the current work: the helpers it wants and the caller
  int32_t count_ = 0;                  // pieces of the current work (kept by the caller)
  std::atomic<int32_t> wanted_{0};
  std::atomic<uint64_t> generation_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> awake_looks_{kAwakeLooks};
  // Kept by the caller holding the helpers: the works since the last long wait, and how many
  // the helpers go without one before they watch again. Before the first long wait every work
  // has been calm: that wait only stops the watching, and does not count as watching that brought
  // the waits back (which would double the first run).
  int32_t calm_works_ = kMostCalmWorks;
  int32_t calm_needed_ = kFirstCalmWorks;
};
