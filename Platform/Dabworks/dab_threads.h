// How many threads share one dab: its stamp's rows, then its painting's bands of rows. Each
// pixel's weight and paint depend only on itself (and what was there before the dab), so any
// number of threads gives the same pixels. A dab takes a thread for each kDabAreaAThread of its
// box, up to the team the host's OpenMP setting allows and kMostDabThreads: a share smaller than
// that costs less to do than to hand over, even to helpers that are awake. A dab smaller than
// kSharedDabArea stays on the calling thread.
#pragma once

#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dabworks {

// (Helpers woken a few at a time, in steps, made the hand-over cheap enough that dabs of radius
// 100 painted a fifth faster on a thread for each half of this than for each whole 64 x 64
// share, and those of radius 150, on as many threads either way, no slower.)
inline constexpr size_t kDabAreaAThread = 32 * 64;
// Measured on pen strokes of round dabs, fifteen cores against one: dabs of radius 50 (two
// 64 x 64 shares) painted slower shared than alone, by up to a fifth (the hand-over and the
// waits cost more than the one helper saves), and shared among five threads still a few
// percent slower; radius 75 (five such shares) gained 6-20% on a quiet machine but lost 5-14%
// with a few other jobs running; 100 (ten) gained up to nearly twice and 150 three and a half
// times. So a dab shares from six 64 x 64 shares of its box up, about radius 75.
inline constexpr size_t kSharedDabArea = 12 * kDabAreaAThread;
// The least a dab can be shared at all: two shares. Only tests that must see the helpers at work
// on mid-size dabs (always_share_dabs) share from here up.
inline constexpr size_t kLeastSharedDabArea = 2 * kDabAreaAThread;
inline constexpr int32_t kMostDabThreads = 16;

// The least area a dab is shared at now: kSharedDabArea, or kLeastSharedDabArea while
// always_share_dabs is on.
size_t shared_dab_area();

// (The constant first: the small dabs, nearly all, never make the call.)
inline bool too_small_to_share(size_t area) { return area < kLeastSharedDabArea || area < shared_dab_area(); }

inline int32_t dab_threads(size_t area) {
  if (too_small_to_share(area) || omp_in_parallel()) return 1;
  const size_t shares = area / kDabAreaAThread;
  const int32_t team = omp_get_max_threads();
  const int32_t most = team < kMostDabThreads ? team : kMostDabThreads;
  return shares < static_cast<size_t>(most) ? static_cast<int32_t>(shares) : most;
}

// Runs piece(k) for every k in [0, count) once, on the calling thread and up to threads - 1 of
// the dab helpers (helper_threads.h): unlike an OpenMP team, which waits at each dab's end for
// every thread, it never waits for a helper the system has not run yet; and while dabs shared
// with the helpers cost more a pixel than dabs done alone (work: the dab's pixels), the next
// dabs go on the calling thread alone for a while.
// Pieces that need the calling thread to do something for them have it done by while_waiting,
// which the calling thread calls while it waits for the helpers' last pieces (and which the
// pieces it runs itself must see to on their own).
void share_dab_pieces(int32_t threads, int32_t count, size_t work, const std::function<void(int32_t)>& piece,
                      const std::function<void()>& while_waiting = {});

// A big dab's stamp is shared in pieces of this many rows.
inline constexpr int32_t kDabRowsAShare = 8;

// Whether the helpers pay, told from what the dabs cost: the time a pixel of shared dabs takes
// against that of dabs done alone, each a running mean over the last few dabs (the shared dabs'
// over those since the last dab alone, so that each try starts afresh). While sharing
// costs more (helpers the system keeps putting aside, as where other work holds the cores: each
// wait for a helper that lost its core costs about a time slice, a dozen big dabs' work), the
// dabs go on the calling thread alone, for a stretch that doubles each time sharing is tried
// again and still loses, up to the longest; a shared dab that pays brings it back to the first.
// Until a dab has been done alone, the dab after a shared one is, for the comparison. The first
// dab shared after dabs done alone (and the very first) starts or wakes the helpers, which says
// nothing of what sharing costs through a stroke: it is not counted, and the dab after it is
// shared too.
class DabPace {
 public:
  static constexpr int32_t kFirstStretch = 32;
  static constexpr int32_t kLongestStretch = 2048;
  static constexpr double kNewestWeight = 0.25;   // of the newest dab in a running mean

  // A new stroke: what its dabs cost a pixel depends on its brush and where it paints, so the
  // costs of the strokes before are forgotten, and its first shared dab, which finds the helpers
  // asleep after the pause between strokes, is not counted. How crowded the cores were (the
  // stretch alone under way, and how long the next one is) still holds.
  void new_stroke();
  // Whether the next dab goes alone (counting it off the stretch).
  bool go_alone();
  // What a dab cost a pixel, shared or alone.
  void shared(double cost);
  void alone(double cost);

 private:
  static void note(double& mean, bool& known, double cost);

  double alone_cost_ = 0, shared_cost_ = 0;
  bool alone_known_ = false, shared_known_ = false;
  bool helpers_awake_ = false;   // the last dab was shared
  int32_t alone_for_ = 0;
  int32_t next_stretch_ = kFirstStretch;
};

// Tells the pace of the dabs shared with the helpers that a new stroke begins (DabPace::new_stroke).
void new_stroke_pace();

// For tests that must see the helpers at work: every dab of kLeastSharedDabArea or more is
// shared, whatever it costs.
void always_share_dabs(bool on);

}  // namespace dabworks
