/*
 * Keeps a changeable table of allocation calls, copied on first use from a constant one, so the
 * defaults can still be read after an entry has been replaced.
 */
#include "palettes/small_pixmap_faults.h"

#include "Tiles/tile_manager.h"
#include "tbx_memory.h"

namespace {

bool tile_memory_prep(uint64_t bytes) { return ITileManager::instance().memory_prep(bytes); }
void* heap_block(int32_t bytes) { return tbx_alloc_block(bytes); }

}  // namespace

const SmallPixmapFaults& default_small_pixmap_faults() {
  static const SmallPixmapFaults defaults{tile_memory_prep, heap_block};
  return defaults;
}

SmallPixmapFaults& small_pixmap_faults() {
  static SmallPixmapFaults faults = default_small_pixmap_faults();
  return faults;
}
