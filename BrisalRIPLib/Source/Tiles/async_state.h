// Engine-wide state of the temp file's overlapped I/O: the table of pre-read slots and the record
// through which every synchronous read and write goes while overlapped I/O is on.
#pragma once

#include <cstdint>

#include "Tiles/tile_constants.h"
#include "win32_kernel.h"

class ITile;

namespace RIP {

struct AsyncSlot {
  OVERLAPPED overlapped;
  ITile* tile;  // null while the slot is free
};

struct AsyncState {
  bool async_enabled = false;
  int32_t async_slot_count = 0;
  AsyncSlot async_slots[kAsyncSlots] = {};
  OVERLAPPED sync_overlapped = {};
  int32_t prefetch_misses = 0;
  int32_t sector_size = 512;
  int32_t slot_size = kTileBytes;
};

AsyncState& async_state();

}  // namespace RIP
