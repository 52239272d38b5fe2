// A tile engine that cannot serve some rows, for tests of what an operation does then. Either run
// out of room (exhaust_beside: tile column 0 of a plane stays in memory, column 1 goes to the temp
// file, then every other tile is taken and the temp file refuses to be written), or unable to
// read a tile back (unreadable_beside: column 1 goes to the temp file, which then refuses to be
// read, while memory stays plentiful). An operation over both columns can then hold only some of
// its rows. release gives everything back (the destructor too), after which the plane reads as
// the engine kept it.
#pragma once

#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"
#include "rip.h"

namespace riptest {

class ExhaustedTiles {
 public:
  ExhaustedTiles() = default;
  ExhaustedTiles(const ExhaustedTiles&) = delete;
  ExhaustedTiles& operator=(const ExhaustedTiles&) = delete;
  ~ExhaustedTiles() { release(); }

  // The plane must be at least two tiles wide. False when the engine does not behave as described.
  bool exhaust_beside(IPictureDatabase* db) {
    ITileManager& tiles = ITileManager::instance();
    ITile* kept = db->GetLoadTile(0, 0, false, nullptr);
    if (!kept) return false;
    ITile* second = db->GetLoadTile(0, 1, false, kept);
    if (!second || !tiles.flush_tile(second, true)) return false;
    kept->Lock();
    // The whole share: the budget then exceeds the pool, and every entry of it can be taken.
    IRIP::SetPhysicalMemoryUsage(100);
    RIP::system_calls().write_file = refuse_write;
    while (ITile* t = tiles.grab_tile()) grabbed_.push_back(t);
    kept->Unlock();
    active_ = true;
    return !grabbed_.empty();
  }

  // Column 1 must not be one colour (a tile of one value never goes to the file).
  bool unreadable_beside(IPictureDatabase* db) {
    ITile* second = db->GetLoadTile(0, 1, false, nullptr);
    if (!second || !ITileManager::instance().flush_tile(second, true) || !db->GetTileControl(1)->IsOnDisk())
      return false;
    RIP::system_calls().read_file = refuse_read;
    active_ = true;
    return true;
  }

  // Returns count of the taken tiles to the pool: an operation can then have its buffers and a
  // few tiles, but not all it needs.
  void give_back(size_t count) {
    ITileManager& tiles = ITileManager::instance();
    for (; count > 0 && !grabbed_.empty(); --count) {
      tiles.ungrab_tile(grabbed_.back());
      grabbed_.pop_back();
    }
  }

  void release() {
    if (!active_) return;
    RIP::system_calls() = RIP::default_system_calls();
    ITileManager& tiles = ITileManager::instance();
    for (ITile* t : grabbed_) tiles.ungrab_tile(t);
    grabbed_.clear();
    tiles.SetDiskError(false);
    tiles.SetTempFileOverflow(false);
    active_ = false;
  }

 private:
  static BOOL refuse_write(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  static BOOL refuse_read(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  std::vector<ITile*> grabbed_;
  bool active_ = false;
};

}  // namespace riptest
