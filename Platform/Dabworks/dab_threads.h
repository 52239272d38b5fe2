// How many threads share one dab: its stamp's rows, then its painting's bands of rows. Each
// pixel's weight and paint depend only on itself (and what was there before the dab), so any
// number of threads gives the same pixels. A dab this big takes the whole team the host's
// OpenMP setting allows (the team keeps that one size, so that the pool is not built again for
// each dab); a smaller one costs less than waking a team, and stays on the calling thread.
#pragma once

#include <omp.h>

#include <cstddef>
#include <cstdint>

namespace dabworks {

inline constexpr size_t kSharedDabArea = 64 * 64;

inline int32_t dab_threads(size_t area) {
  if (area < kSharedDabArea || omp_in_parallel()) return 1;
  return omp_get_max_threads();
}

}  // namespace dabworks
