// Tile and tile-control state changes, and the aliasing of a control's saved data for undo.
#include <cstring>

#include "Tiles/tile.h"
#include "Tiles/tile_control.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

void ITile::Reset() {
  __atomic_store_n(&tile_flags, kTileFree, __ATOMIC_RELEASE);
  owner_control = nullptr;
  use_stamp = 0;
  owner_db = nullptr;
  tile_bounds = Rect{0, 0, 0, 0};
}

void ITileControl::DirtyTile(ITile* tile, bool keeps_reduced_copy) {
  control_flags &= ~(kCtlConstant | kCtlAliased);
  if (!tile) return;
  // Rows written again and again find the tile dirty already; only a change takes the atomics.
  // The reduced copy no longer holds once the values may change, unless the writer keeps it up;
  // a tile that was constant drops it all the same, to be made again from the values it takes.
  const uint32_t flags = __atomic_load_n(&tile->tile_flags, __ATOMIC_ACQUIRE);
  const uint32_t dropped = keeps_reduced_copy && !(flags & kTileConstant) ? 0 : kTileReduced;
  if ((flags & (kTileConstant | kTileDirty | dropped)) == kTileDirty) return;
  tile->clear_flags(kTileConstant | dropped);
  tile->set_flags(kTileDirty);
}

void ITileControl::DirtyTileToHandBack(ITile* tile) {
  control_flags &= ~(kCtlConstant | kCtlAliased);
  if (!tile) return;
  // Nearly every dab of a stroke finds its tile dirty already: the flags stay as they are. A
  // constant tile's copy is made again from the values it takes, as DirtyTile drops it.
  const uint32_t flags = __atomic_load_n(&tile->tile_flags, __ATOMIC_ACQUIRE);
  if ((flags & (kTileConstant | kTileDirty)) != kTileDirty) {
    tile->clear_flags(flags & kTileConstant ? kTileConstant | kTileReduced : 0);
    tile->set_flags(kTileDirty);
  }
  // Held even when the copy is not good: a view would otherwise start it over from values this
  // writer is writing and mark it good, and the hand-back would never bring it up to date.
  hold_reduced_copy(tile);
}

namespace {

// Detaches a control's resident tile, writing it first when dirty.
bool release_resident(ITileControl* control) {
  ITile* tile = control->resident_tile;
  if (!tile) return true;
  ITileControl* owner = tile->owner_control;
  if (!owner) return false;
  if (tile->has_flags(kTileDirty) && !ITileManager::instance().write_tile(tile, owner)) return false;
  owner->resident_tile = nullptr;
  tile->Reset();
  return true;
}

void exchange_slots(ITileControl* a, ITileControl* b) {
  const uint32_t a_disk = a->control_flags & kCtlOnDisk;
  const uint32_t b_disk = b->control_flags & kCtlOnDisk;
  a->control_flags = (a->control_flags & ~kCtlOnDisk) | b_disk;
  b->control_flags = (b->control_flags & ~kCtlOnDisk) | a_disk;
  uint32_t offset = a->slot_offset;
  a->slot_offset = b->slot_offset;
  b->slot_offset = offset;
}

}  // namespace

bool ITileControl::alias_tile_for_undo(ITileControl* live, ITileControl* copy) {
  ITileManager& manager = ITileManager::instance();
  if (!manager.GetTempFileOpen() || live->IsLost() || copy->IsLost()) return false;
  if (!release_resident(copy)) return false;
  ITile* tile = live->resident_tile;
  if (tile && tile->has_flags(kTileDirty)) {
    if (!tile->owner_control || !manager.write_tile(tile, tile->owner_control)) return false;
    tile->clear_flags(kTileDirty);
  }
  if (live->IsLost() || copy->IsLost()) return false;
  exchange_slots(live, copy);
  copy->fill_value = live->fill_value;
  copy->control_flags = (copy->control_flags & ~kCtlConstant) | (live->control_flags & kCtlConstant);
  live->SetFlag(kCtlAliased);
  return true;
}

bool ITileControl::unalias_tile_for_undo(ITileControl* live, ITileControl* copy) {
  if (!ITileManager::instance().GetTempFileOpen() || !live->IsAliased()) return false;
  if (!release_resident(copy)) return false;
  exchange_slots(live, copy);
  live->ClearFlag(kCtlAliased);
  return true;
}

void ITileControl::cleanse_undo_tile() {
  ITileManager& manager = ITileManager::instance();
  if (ITile* tile = resident_tile) {
    // A read still running into the tile must end before the tile can be reused.
    if (tile->has_all_flags(kTileReadPending | kTileLocked)) manager.finish_read_tile(tile);
    tile->Reset();
    manager.MoveToListFront(tile);
    resident_tile = nullptr;
  }
  manager.free_tile_in_temp_file(this);
}
