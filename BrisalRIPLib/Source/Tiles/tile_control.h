// The per-position record of a picture database: which tile holds the values, or the constant,
// or the temp-file slot they were paged to.
#pragma once

#include <cstdint>

#include "Tiles/tile_constants.h"

class ITile;

class ITileControl {
 public:
  ITile* resident_tile;
  uint32_t control_flags;
  uint32_t fill_value;
  uint32_t slot_offset;

  ITileControl() : resident_tile(nullptr), control_flags(0), fill_value(0), slot_offset(0) {}
  ITileControl(const ITileControl&) = default;
  ITileControl& operator=(const ITileControl&) = default;

  void Clear() {
    resident_tile = nullptr;
    control_flags = 0;
    fill_value = 0;
    slot_offset = 0;
  }

  // The first write to a position: the control stops being constant or aliased, the tile
  // becomes dirty and not constant. Its reduced copy is dropped, unless the writer brings the
  // rows it writes into the copy itself (keeps_reduced_copy; reduced_copy_row_written).
  void DirtyTile(ITile* tile, bool keeps_reduced_copy = false);
  // As DirtyTile, for a writer that will hand the tile back with the part it wrote
  // (reduced_copy_area_written): a good reduced copy is held rather than dropped, unread until
  // then (hold_reduced_copy). One such writer at a time; any other write meanwhile drops the copy.
  void DirtyTileToHandBack(ITile* tile);

  // The undo copy takes over the live control's saved data (and gives it back).
  static bool alias_tile_for_undo(ITileControl* live, ITileControl* copy);
  static bool unalias_tile_for_undo(ITileControl* live, ITileControl* copy);

  // Releases the resident tile and the temp-file slot; flags and value are the caller's.
  void cleanse_undo_tile();

  ITile* GetTile() const { return resident_tile; }
  ITile* RGetTile() const { return resident_tile; }
  void RSetTile(ITile* tile) { resident_tile = tile; }
  uint32_t GetFlags() const { return control_flags; }
  void SetFlags(uint32_t flags) { control_flags = flags; }
  bool GetFlag(uint32_t mask) const { return (control_flags & mask) != 0; }
  void SetFlag(uint32_t mask) { control_flags |= mask; }
  void ClearFlag(uint32_t mask) { control_flags &= ~mask; }
  bool IsConstant() const { return GetFlag(RIP::kCtlConstant); }
  bool RIsConstant() const { return IsConstant(); }
  bool IsUndone() const { return GetFlag(RIP::kCtlUndone); }
  bool RIsUndone() const { return IsUndone(); }
  void SetUndone() { SetFlag(RIP::kCtlUndone); }
  void ClearUndone() { ClearFlag(RIP::kCtlUndone); }
  bool IsAliased() const { return GetFlag(RIP::kCtlAliased); }
  bool IsOnDisk() const { return GetFlag(RIP::kCtlOnDisk); }
  bool IsLost() const { return GetFlag(RIP::kCtlLost); }
  void SetConstantValue(uint32_t value) { fill_value = value; }
  uint32_t GetConstValue() const { return fill_value; }
  void SetDiskAddr(uint32_t offset) { slot_offset = offset; }
  uint32_t GetDiskAddr() const { return slot_offset; }

  // Exactly constant at value, as a fresh or cleared position.
  void make_constant(uint32_t value) {
    control_flags = RIP::kCtlConstant;
    fill_value = value;
  }
};
