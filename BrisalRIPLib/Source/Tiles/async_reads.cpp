// Asynchronous pre-reads of tiles from the temp file: up to 24 overlapped reads at once.
#include "Tiles/async_state.h"
#include "Tiles/engine_locks.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

namespace RIP {
// Built on the first call and shared by all threads. AsyncInit fills its slot table, preread_tile
// takes a slot for each read, and finish_read_tile or finish_all_reads waits and empties it. A
// slot belongs to the tile it points to, so claims and releases go through the async-slot section.
AsyncState& async_state() {
  static AsyncState state;
  return state;
}
}  // namespace RIP

// Walks the whole table, not just the slots in use, because AsyncInit can leave events beyond the
// usable count. It waits for nothing, so reads in flight must be finished first. Nulled handles
// make a second call harmless.
void ITileManager::close_async_events() {
  AsyncState& a = async_state();
  for (AsyncSlot& slot : a.async_slots) {
    if (slot.overlapped.hEvent) system_calls().close_handle(slot.overlapped.hEvent);
    slot.overlapped.hEvent = nullptr;
    slot.tile = nullptr;
  }
  if (a.sync_overlapped.hEvent) system_calls().close_handle(a.sync_overlapped.hEvent);
  a.sync_overlapped.hEvent = nullptr;
}

void ITileManager::AsyncInit() {
  AsyncState& a = async_state();
  // Every opening sets the table up anew; the events of an earlier set-up are closed first.
  close_async_events();
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  a.async_enabled = system_calls().get_version_ex(&version) &&
                    version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  a.async_slot_count = kAsyncSlots;
  for (int32_t i = 0; i < kAsyncSlots; ++i) {
    AsyncSlot& slot = a.async_slots[i];
    slot.overlapped = OVERLAPPED{};
    slot.tile = nullptr;
    slot.overlapped.hEvent = system_calls().create_event(nullptr, TRUE, FALSE, nullptr);
    // The first failure fixes the count: if event 5 cannot be made, slots 0 to 4 stay usable and
    // later failures change nothing.
    if (!slot.overlapped.hEvent && i < a.async_slot_count) a.async_slot_count = i;
  }
  a.sync_overlapped = OVERLAPPED{};
  a.sync_overlapped.hEvent = system_calls().create_event(nullptr, TRUE, FALSE, nullptr);
  if (!a.sync_overlapped.hEvent) {
    // The synchronous record needs an event of its own, so the last usable slot gives up its one:
    // with 5 slots, slot 4 loses its event and 4 remain. With fewer than two, overlapped I/O is
    // turned off.
    if (a.async_slot_count >= 2) {
      --a.async_slot_count;
      a.sync_overlapped.hEvent = a.async_slots[a.async_slot_count].overlapped.hEvent;
      // Nulled so that the handle has one owner and is closed once.
      a.async_slots[a.async_slot_count].overlapped.hEvent = nullptr;
    } else {
      a.async_enabled = false;
    }
  }
  a.prefetch_misses = 0;
}

// Finding and claiming share one section, so two threads cannot take the same slot. Returns -1
// when the table is full; tile must not be null, since null marks a free slot.
int32_t ITileManager::AllocateAsyncPos(ITile* tile) {
  AsyncState& a = async_state();
  int32_t found = -1;
  RIP_CRITICAL_ASYNC_SLOT
  {
    for (int32_t i = 0; i < a.async_slot_count; ++i) {
      if (a.async_slots[i].tile) continue;
      a.async_slots[i].tile = tile;
      found = i;
      break;
    }
  }
  // OpenMP forbids returning from inside a critical section, hence the result variable.
  return found;
}

int32_t ITileManager::FindAsyncPos(ITile* tile) {
  AsyncState& a = async_state();
  int32_t found = -1;
  RIP_CRITICAL_ASYNC_SLOT
  {
    for (int32_t i = 0; i < a.async_slot_count; ++i) {
      if (a.async_slots[i].tile != tile) continue;
      found = i;
      break;
    }
  }
  return found;
}

// Only the tile pointer goes; the event stays for the slot's next read. An index of -1 is ignored.
void ITileManager::FreeAsyncPos(int32_t slot) {
  AsyncState& a = async_state();
  if (slot < 0 || slot >= kAsyncSlots) return;
  RIP_CRITICAL_ASYNC_SLOT
  a.async_slots[slot].tile = nullptr;
}

bool ITileManager::preread_tile(ITile* tile, int32_t offset) {
  AsyncState& a = async_state();
  if (!tile || !a.async_enabled || offset == 0) return false;
  int32_t slot = AllocateAsyncPos(tile);
  while (slot < 0) {
    // Misses add up across calls: the first kPrefetchMissLimit just give up the pre-read, and the
    // next one waits for every read to make room.
    if (++a.prefetch_misses <= kPrefetchMissLimit) return false;
    // Called before the temp-file section is entered, because it takes the pending-read and
    // temp-file sections itself.
    FinishPendingReads();
    a.prefetch_misses = 0;
    slot = AllocateAsyncPos(tile);
  }
  bool started = false;
  RIP_CRITICAL_TEMP_FILE
  {
    AsyncSlot& s = a.async_slots[slot];
    HANDLE event = s.overlapped.hEvent;
    s.overlapped = OVERLAPPED{};
    s.overlapped.hEvent = event;
    s.overlapped.Offset = static_cast<DWORD>(offset);
    DWORD done = 0;
    BOOL ok = temp_file_open && system_calls().read_file(temp_file, tile->tile_pixels,
                                                         static_cast<DWORD>(slot_size), &done,
                                                         &s.overlapped);
    if (ok) {
      // Done already: the slot is emptied at once, so that a later wait for all reads can never
      // unlock a tile that has been given to someone else meanwhile.
      started = true;
      FreeAsyncPos(slot);
    } else if (temp_file_open && GetLastError() == ERROR_IO_PENDING) {
      // Set while the temp-file section is held, so a finishing thread cannot clear the flags
      // before they are set.
      tile->set_flags(kTileLocked | kTileReadPending);
      started = true;
    } else {
      disk_failed = true;
      FreeAsyncPos(slot);
    }
  }
  return started;
}

// True only when a full slot_size bytes arrived. A tile without a slot gives false, as after a
// read that completed at once.
bool ITileManager::finish_read_tile(ITile* tile) {
  AsyncState& a = async_state();
  bool ok = false;
  RIP_CRITICAL_TEMP_FILE
  {
    int32_t slot = FindAsyncPos(tile);
    if (slot >= 0) {
      DWORD done = 0;
      ok = system_calls().get_overlapped_result(temp_file, &a.async_slots[slot].overlapped, &done,
                                                TRUE) &&
           done == static_cast<DWORD>(slot_size);
      // Cleared on failure too, so a failed read does not leave the tile locked.
      tile->clear_flags(kTileLocked | kTileReadPending);
      FreeAsyncPos(slot);
    }
  }
  return ok;
}

void ITileManager::finish_all_reads() {
  AsyncState& a = async_state();
  for (int32_t i = 0; i < a.async_slot_count; ++i) {
    ITile* tile = nullptr;
    RIP_CRITICAL_ASYNC_SLOT
    tile = a.async_slots[i].tile;
    // The async-slot section is left before the temp-file section is taken, to keep the lock
    // order. Another thread may finish this read in between, so the slot is looked up again below.
    if (!tile) continue;
    RIP_CRITICAL_TEMP_FILE
    {
      int32_t slot = FindAsyncPos(tile);
      if (slot >= 0) {
        DWORD done = 0;
        system_calls().get_overlapped_result(temp_file, &a.async_slots[slot].overlapped, &done,
                                             TRUE);
        tile->clear_flags(kTileLocked | kTileReadPending);
        FreeAsyncPos(slot);
      }
    }
  }
}

void ITileManager::FinishPendingReads() {
  RIP_CRITICAL_PENDING_READ
  finish_all_reads();
}
