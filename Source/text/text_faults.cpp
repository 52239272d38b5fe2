/*
 * Room is asked of the tile manager before a block is allocated; a size of zero or less gets null.
 * The live table starts as a copy of the defaults.
 */
#include "text/text_faults.h"

#include "QZAlloc.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

void* prepared_block(int32_t bytes) {
  if (bytes <= 0 || !ITileManager::instance().memory_prep(static_cast<uint64_t>(bytes))) return nullptr;
  return tbx_alloc_block(bytes);
}

}  // namespace

const TextFaults& default_text_faults() {
  static const TextFaults defaults{prepared_block, QZmalloc};
  return defaults;
}

TextFaults& text_faults() {
  static TextFaults faults = default_text_faults();
  return faults;
}
