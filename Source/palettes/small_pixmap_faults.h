// The one place where small-picture tests make a neighbour refuse: the tile manager's making
// room for a block and the heap's handing out of a plain buffer. Production never changes the
// table; tests change it only through testkit::ScopedOverride.
#pragma once

#include <cstdint>

struct SmallPixmapFaults {
  // The tile manager's making room for bytes (false: it cannot).
  bool (*memory_prep)(uint64_t bytes);
  // A plain buffer of the size, or null when the heap is out of memory.
  void* (*alloc_block)(int32_t bytes);
};
SmallPixmapFaults& small_pixmap_faults();
const SmallPixmapFaults& default_small_pixmap_faults();
