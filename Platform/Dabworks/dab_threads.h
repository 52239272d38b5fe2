// How many threads share one dab: its stamp's rows, then its painting's bands of rows. Each
// pixel's weight and paint depend only on itself (and what was there before the dab), so any
// number of threads gives the same pixels. A dab this big takes the team the host's OpenMP
// setting allows, up to kMostDabThreads (the team keeps that one size, so that the pool is not
// built again for each dab); a smaller one costs less than waking a team, and stays on the
// calling thread. One dab's work is a few tens of microseconds: beyond eight threads it gains
// little, and where other work holds some of the cores, a team that waits at each dab's end for
// a thread the system has put aside costs whole time slices (a dab of radius 150 took a thousand
// times as long on twelve threads of fifteen busy cores as on eight).
#pragma once

#include <omp.h>

#include <cstddef>
#include <cstdint>

namespace dabworks {

inline constexpr size_t kSharedDabArea = 128 * 128;
inline constexpr int32_t kMostDabThreads = 8;

inline int32_t dab_threads(size_t area) {
  if (area < kSharedDabArea || omp_in_parallel()) return 1;
  const int32_t team = omp_get_max_threads();
  return team < kMostDabThreads ? team : kMostDabThreads;
}

}  // namespace dabworks
