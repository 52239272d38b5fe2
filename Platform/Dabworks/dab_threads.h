// How many threads share one dab: its stamp's rows, then its painting's bands of rows. Each
// pixel's weight and paint depend only on itself (and what was there before the dab), so any
// number of threads gives the same pixels. A dab this big takes the team the host's OpenMP
// setting allows, up to kMostDabThreads; a smaller one costs less than waking helpers, and stays
// on the calling thread. One dab's work is a few tens of microseconds: beyond eight threads it
// gains little.
#pragma once

#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dabworks {

inline constexpr size_t kSharedDabArea = 128 * 128;
inline constexpr int32_t kMostDabThreads = 8;

inline int32_t dab_threads(size_t area) {
  if (area < kSharedDabArea || omp_in_parallel()) return 1;
  const int32_t team = omp_get_max_threads();
  return team < kMostDabThreads ? team : kMostDabThreads;
}

// Runs piece(k) for every k in [0, count) once, on the calling thread and up to threads - 1 of
// the dab helpers (helper_threads.h): unlike an OpenMP team, which waits at each dab's end for
// every thread, it never waits for a helper the system has not run yet; and after a dab whose
// helpers held it up more than they helped, the next dabs go on the calling thread alone for a
// while.
void share_dab_pieces(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece);

}  // namespace dabworks
