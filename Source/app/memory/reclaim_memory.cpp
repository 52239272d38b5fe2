/*
 * Passes one fixed-size request to the tile manager and returns its answer.
 */
#include "app/memory/reclaim_memory.h"

#include "Tiles/tile_manager.h"

namespace {

constexpr uint64_t kReclaimedBytes = 10000;

}  // namespace

bool reclaim_memory() { return ITileManager::instance().memory_prep(kReclaimedBytes); }
