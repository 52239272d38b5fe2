// The engine's eight named critical sections, always taken in this order and never re-entered by
// the thread holding one: database, tile-claim, tile-fill, tile-list, pool or pending-read,
// temp-file, async-slot. Each macro opens the critical section over the statement that follows.
#pragma once

#include <omp.h>

#define RIP_PRAGMA(x) _Pragma(#x)
#define RIP_CRITICAL_DATABASE RIP_PRAGMA(omp critical(rip_database))
#define RIP_CRITICAL_TILE_CLAIM RIP_PRAGMA(omp critical(rip_tile_claim))
#define RIP_CRITICAL_TILE_FILL RIP_PRAGMA(omp critical(rip_tile_fill))
#define RIP_CRITICAL_TILE_LIST RIP_PRAGMA(omp critical(rip_tile_list))
#define RIP_CRITICAL_POOL RIP_PRAGMA(omp critical(rip_pool))
#define RIP_CRITICAL_PENDING_READ RIP_PRAGMA(omp critical(rip_pending_read))
#define RIP_CRITICAL_TEMP_FILE RIP_PRAGMA(omp critical(rip_temp_file))
#define RIP_CRITICAL_ASYNC_SLOT RIP_PRAGMA(omp critical(rip_async_slot))

namespace RIP {

// Whether the calling thread holds the tile-list section. Tile memory may be released from inside
// it (a dirty tile's write asks the main program to free memory, which may dispose databases and
// move their tiles in the list), so the list operations take the section only when not yet held.
inline thread_local bool t_holds_tile_list = false;

template <typename F>
inline void with_tile_list(F&& f) {
  if (t_holds_tile_list) {
    f();
    return;
  }
  RIP_CRITICAL_TILE_LIST
  {
    t_holds_tile_list = true;
    f();
    t_holds_tile_list = false;
  }
}

}  // namespace RIP
