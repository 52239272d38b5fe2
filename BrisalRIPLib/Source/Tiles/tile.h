// One tile of 240 x 240 32-bit values, a pool entry of the tile manager.
#pragma once

#include <cstdint>
#include <string>

#include "Tiles/rip_rect.h"
#include "Tiles/tile_constants.h"

class ITileControl;
class IPictureDatabase;
struct ReducedCopy;

class ITile {
 public:
  ITileControl* owner_control;
  uint32_t tile_flags;
  uint32_t use_stamp;
  IPictureDatabase* owner_db;
  Rect tile_bounds;
  uint32_t tile_value;
  uint32_t* tile_pixels;
  ITile* self_entry;
  uint8_t committed;
  // Zoomed-out views' copy of the values (Tiles/reduced_copy.h); good while kTileReduced is set.
  ReducedCopy* reduced_copy;
  // Batches of drawing work collected to run later that still read the values: the tile stays
  // locked until the last of them has run. Only the thread that walks a redraw's tiles counts
  // them, so a count on the entry costs the walk no lookup of its own.
  int32_t work_holds;

  // Back to free: the values, the value, the memory and the committed byte stay (and the
  // reduced copy's memory, no longer good for them).
  void Reset();

  uint8_t* GetData() { return reinterpret_cast<uint8_t*>(tile_pixels); }
  uint32_t* pixels() { return tile_pixels; }

  // Locking is a flag, not a count. Flag words are touched from worker threads without the
  // engine's critical sections, so single-bit changes are made atomically.
  void Lock() { __atomic_fetch_or(&tile_flags, RIP::kTileLocked, __ATOMIC_ACQ_REL); }
  void Unlock() { __atomic_fetch_and(&tile_flags, ~RIP::kTileLocked, __ATOMIC_ACQ_REL); }
  void set_flags(uint32_t mask) { __atomic_fetch_or(&tile_flags, mask, __ATOMIC_ACQ_REL); }
  void clear_flags(uint32_t mask) { __atomic_fetch_and(&tile_flags, ~mask, __ATOMIC_ACQ_REL); }
  bool has_flags(uint32_t mask) const {
    return (__atomic_load_n(&tile_flags, __ATOMIC_ACQUIRE) & mask) != 0;
  }
  bool has_all_flags(uint32_t mask) const {
    return (__atomic_load_n(&tile_flags, __ATOMIC_ACQUIRE) & mask) == mask;
  }

  // Diagnostic dump of the first width x height values (hexadecimal), or their checksum.
  std::string GetDataAsText(int32_t width, int32_t height, bool checksum);
};
