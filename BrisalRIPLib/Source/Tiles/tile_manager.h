// The process-wide owner of all tile memory: the pool of tiles in reserved address space, the
// budget, the choice of a tile for each request, the temp file that tiles are paged to, and the
// asynchronous pre-reads from it.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Tiles/tile_constants.h"
#include "Tiles/use_counter.h"
#include "win32_types.h"

class ITile;
class ITileControl;

// Request kinds of ITileManager::get_free_tile.
enum gft_types : int32_t {
  gft_ordinary = 0,     // may commit a new tile while under budget
  gft_evict = 1,        // never commits
  gft_preread = 2,      // may commit; never waits
  gft_const_match = 3,  // only a tile flagged constant with the given value
};

class ITileManager {
 public:
  static ITileManager& instance();
  static void finalize();
  static ITileManager* m_instance;

  // One manager owns the pool, the temp file and its slot map for the whole process: a second one
  // made from it would hand out the same tiles and slots, each writing over what the other stored.
  ITileManager(const ITileManager&) = delete;
  ITileManager& operator=(const ITileManager&) = delete;

  // Pool and budget.
  bool init_tiles();
  bool IsInitialized() const { return pool_entries != nullptr; }
  void SetPhysicalMemoryUsage(int32_t percent);
  void SetTempFileName(const unsigned char* pascal_name);
  ITile* get_free_tile(gft_types kind, uint32_t value = 0);
  ITile* grab_tile();
  // Every value a tile takes is set here, so that a constant-match request finds the tiles of
  // that value without looking over the whole pool.
  void set_tile_value(ITile* tile, uint32_t value);
  void ungrab_tile(ITile* tile);
  void MoveToListFront(ITile* tile);
  void MoveToListBack(ITile* tile);
  int32_t free_mem(int32_t bytes);
  bool memory_prep(uint64_t bytes);
  void virtual_reserve_pages(int16_t count);
  uint64_t GetFreeMem() const;
  uint64_t GetTotalMemForApp() const;
  uint32_t GetDesiredFreeMem() const { return desired_free_bytes; }
  int16_t get_n_tiles() const { return static_cast<int16_t>(n_tiles); }
  int16_t locked_tiles();
  int16_t free_tiles();
  int16_t memory_free_tiles();
  void cleanupTiles();

  // Temp-file paging.
  bool allocate_tile_in_temp_file(ITileControl* control);
  void free_tile_in_temp_file(ITileControl* control);
  bool write_tile(ITile* tile, ITileControl* control);
  bool read_tile(ITile* tile, int32_t offset);
  bool flush_tile(ITile* tile, bool release);
  bool write_dirty_buffer();
  bool GetTempFileOpen() const { return temp_file_open; }
  bool GetTempFileOverflow() const { return temp_overflow; }
  void SetTempFileOverflow(bool value) { temp_overflow = value; }
  bool GetDiskError() const { return disk_failed; }
  void SetDiskError(bool value) { disk_failed = value; }
  // Run operations skip a tile they cannot obtain (no tile left to take, or its saved values
  // could not be read back), so values that a reader or writer asked for never arrived. An
  // operation that must hold every value takes this count before it starts and compares after.
  uint32_t get_failed_tile_accesses() const { return __atomic_load_n(&failed_accesses, __ATOMIC_ACQUIRE); }
  void note_failed_tile_access() { __atomic_add_fetch(&failed_accesses, 1u, __ATOMIC_ACQ_REL); }

  // Asynchronous pre-reads.
  bool preread_tile(ITile* tile, int32_t offset);
  bool finish_read_tile(ITile* tile);
  void FinishPendingReads();

  // Read-only views used by the picture databases and by diagnosis.
  int32_t get_max_tiles() const { return max_tiles; }
  int32_t get_slot_size() const { return slot_size; }
  int16_t get_slot_count() const { return slot_count; }
  int32_t get_pool_count() const { return pool_count; }
  int32_t get_tile_stride() const { return tile_stride; }
  uint64_t get_usable_phys_mem() const { return usable_phys_mem; }
  const unsigned char* get_temp_name() const { return temp_name; }
  bool slot_in_use(int32_t slot) const;

 private:
  friend struct TileManagerAccess;  // white-box tests

  ITileManager();
  ~ITileManager();

  ITile* AllocTile();
  ITile* AllocPooledTile() { return AllocTile(); }
  void FreeTile(ITile* tile);
  void FreePooledTile(ITile* tile) { FreeTile(tile); }
  void SetupMaximumTiles();
  bool InitTilePool();
  void CleanUpTilePool();

  bool open_temp_file(bool compute_only);
  bool close_temp_file();
  bool expand_temp_file(int16_t slot);
  bool grow_temp_file(int32_t wanted);
  bool find_free_slot(ITileControl* control);
  bool obtain_slot(ITileControl* control, const ITile* tile = nullptr);
  void release_slot(ITileControl* control);
  bool transfer_slot(ITile* tile, int32_t offset, bool write);

  void AsyncInit();
  void close_async_events();
  int32_t AllocateAsyncPos(ITile* tile);
  int32_t FindAsyncPos(ITile* tile);
  void FreeAsyncPos(int32_t slot);
  void finish_all_reads();

  void remove_from_list(ITile* tile);
  // Puts the tile at the list's front or back, moving it there when it is on the list already.
  void put_on_list(ITile* tile, bool front);
  // The tile's place on the list, by its pool entry; null for a tile outside the pool.
  std::list<ITile*>::iterator* place_of(const ITile* tile);
  void index_list();
  ITile* choose_tile(gft_types kind, uint32_t value);
  // The constant-match candidate: of the listed tiles flagged constant with the value and
  // neither locked nor read-pending, the one used longest ago (the lower pool entry on a tie).
  ITile* oldest_constant_tile(uint32_t value);
  void file_value(int32_t entry, uint32_t value);
  void unfile_value(int32_t entry, bool drop_empty = true);

  int32_t max_tiles;
  int32_t n_tiles;
  int32_t memory_percent;
  bool temp_file_open;
  bool temp_overflow;
  uint32_t desired_free_bytes;
  std::list<ITile*>* tile_list;
  // Each pool entry's place on tile_list (the list's end when it is not on it), so that a tile is
  // moved or taken off without walking the list.
  std::vector<std::list<ITile*>::iterator> list_places;
  // The pool entries filed under each tile value set (a superset of the tiles flagged constant
  // with it: an entry whose value changed since is dropped when next looked at), and each
  // entry's value and place there. With the memory full a zoomed-out redraw asks for a tile of
  // a mask's constant value once per constant tile it reads, and looking over the whole pool
  // each time took two thirds of the redraw.
  std::unordered_map<uint32_t, std::vector<int32_t>> value_entries;
  struct ValueFiling {
    bool filed = false;
    uint32_t value = 0;
    uint32_t place = 0;
  };
  std::vector<ValueFiling> value_filings;
  std::mutex value_lock;
  HANDLE temp_file;
  int32_t pool_count;
  ITile* pool_entries;
  uint8_t* pool_base;
  uint8_t* reserve_base;
  int32_t tile_stride;
  int64_t reserve_size;
  int32_t sys_page_size;
  uint64_t usable_phys_mem;
  unsigned char temp_name[64];
  int16_t slot_map_capacity;
  uint8_t* slot_map;
  int16_t slot_count;
  int32_t slot_size;
  bool disk_failed;
  // Set when the idle write-back could not write a tile, cleared by the next write that reaches
  // the file: the tile stays dirty, and retrying it at every idle pass would only repeat the
  // disk-error alert while the disk stays full.
  bool write_back_held;
  uint32_t failed_accesses;
};
