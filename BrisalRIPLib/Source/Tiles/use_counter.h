// The engine's use counter: each use of a tile takes the next stamp, so that the least recently
// used tile has the smallest. It starts at 1; a stamp of 0 marks a tile unused since its reset.
#pragma once

#include <cstdint>

namespace RIP {

inline uint32_t g_use_counter = 1;

// Incremented without a lock: two workers may now and then take the same stamp, which only
// makes their tiles tie in the least-recently-used order.
inline uint32_t next_use_stamp() {
  const uint32_t stamp = __atomic_load_n(&g_use_counter, __ATOMIC_RELAXED);
  __atomic_store_n(&g_use_counter, stamp + 1, __ATOMIC_RELAXED);
  return stamp;
}

}  // namespace RIP
