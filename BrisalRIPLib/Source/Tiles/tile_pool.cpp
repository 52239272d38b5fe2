// The tile pool, the memory budget and the choice of a tile for each request.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Tiles/async_state.h"
#include "Tiles/engine_locks.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "Tiles/tile_control.h"
#include "Tiles/tile_manager.h"
#include "Tiles/use_counter.h"

// Hands out 240 x 240 tiles from a pool whose address range is reserved once and whose memory is
// committed tile by tile up to a budget. init_tiles sets the budget, reserves the pool and makes
// the slot map; requests then go through get_free_tile to choose_tile, which commits a fresh tile
// or takes over the one used longest ago, paging its values out first when they are dirty. Two
// indexes stand beside the pool entries and must change in step with what they describe:
// list_places with tile_list, and value_filings with value_entries, the latter pair under
// value_lock. free_mem shrinks the pool by the same choice, without the right to commit.
ITileManager* ITileManager::m_instance = nullptr;

using namespace RIP;

// Until init_tiles runs, the budget is the minimum of 8 tiles and pool_entries is null, which is
// what IsInitialized tests. The temp name is length-prefixed: the leading 4 counts the letters
// after it.
ITileManager::ITileManager()
    : max_tiles(kMinTiles),
      n_tiles(0),
      memory_percent(75),
      temp_file_open(false),
      temp_overflow(false),
      desired_free_bytes(5000000),
      tile_list(new std::list<ITile*>()),
      temp_file(INVALID_HANDLE_VALUE),
      pool_count(0),
      pool_entries(nullptr),
      pool_base(nullptr),
      reserve_base(nullptr),
      tile_stride(0),
      reserve_size(0),
      sys_page_size(0),
      usable_phys_mem(0),
      temp_name{4, 'T', 'e', 'm', 'p'},
      slot_map_capacity(kSlotMapInitialBytes),
      slot_map(nullptr),
      slot_count(0),
      slot_size(kTileBytes),
      disk_failed(false),
      write_back_held(false),
      failed_accesses(0) {}

ITileManager::~ITileManager() {
  delete tile_list;
  std::free(slot_map);
}

ITileManager& ITileManager::instance() {
  if (!m_instance) m_instance = new ITileManager();
  return *m_instance;
}

// A later instance() call makes a new manager with an empty pool, so a reference kept from before
// is dangling.
void ITileManager::finalize() {
  delete m_instance;
  m_instance = nullptr;
}

void ITileManager::SetTempFileName(const unsigned char* pascal_name) {
  // A null or empty name leaves the present one in place. It also guarantees that the loop below
  // copies at least the length byte, so n - 1 cannot wrap.
  if (!pascal_name || pascal_name[0] == 0) return;
  // At most 64 bytes, stopping at the first zero byte or after the text its length byte counts
  // (nothing past it is read); the field stays length-prefixed.
  const size_t stored = static_cast<size_t>(pascal_name[0]) + 1;
  size_t n = 0;
  while (n < sizeof temp_name && n < stored && pascal_name[n] != 0) ++n;
  std::memset(temp_name, 0, sizeof temp_name);
  std::memcpy(temp_name, pascal_name, n);
  // The length byte is lowered to the text really copied: a name that claims 100 characters and
  // has them is cut at 64 bytes, and its length becomes 63.
  if (temp_name[0] > n - 1) temp_name[0] = static_cast<unsigned char>(n - 1);
}

void ITileManager::SetupMaximumTiles() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  uint64_t total = 0;
  if (system_calls().global_memory_status_ex(&status)) total = status.ullTotalPhys;
  // When the memory query fails, total stays 0 and the small figure is used: 16777216 / 230432
  // gives 72 tiles, and at 75 percent the budget is 54.
  usable_phys_mem = total >= 150994944ull ? total - 134217728ull : 16777216ull;
  uint32_t percent = memory_percent < 0 ? 0u : static_cast<uint32_t>(memory_percent);
  uint32_t tiles = static_cast<uint32_t>(usable_phys_mem / kTileBudgetBytes) * percent / 100u;
  if (tiles >= static_cast<uint32_t>(kMaxTiles)) tiles = kMaxTiles;
  if (tiles <= static_cast<uint32_t>(kMinTiles)) tiles = kMinTiles;
  max_tiles = static_cast<int32_t>(tiles);
}

void ITileManager::SetPhysicalMemoryUsage(int32_t percent) {
  memory_percent = percent;
  SetupMaximumTiles();
  // A lowered budget takes effect at once, but only on tiles that can be evicted. Locked ones
  // stay, so n_tiles may remain above max_tiles afterwards.
  if (n_tiles > max_tiles) free_mem((n_tiles - max_tiles) * kTileBudgetBytes);
}

bool ITileManager::init_tiles() {
  // Must come first: InitTilePool sizes the pool from the usable_phys_mem computed here.
  SetupMaximumTiles();
  open_temp_file(true);
  if (!InitTilePool()) return false;
  // A repeated initialisation keeps the slot map it has; a new one starts zeroed.
  if (!slot_map) {
    slot_map = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(slot_map_capacity), 1));
    if (!slot_map) return false;
  }
  return true;
}

bool ITileManager::InitTilePool() {
  SYSTEM_INFO info{};
  system_calls().get_system_info(&info);
  sys_page_size = info.dwPageSize ? static_cast<int32_t>(info.dwPageSize) : 4096;
  const int32_t sector = async_state().sector_size;
  // Each tile takes whole pages, so that committing or decommitting one never touches its
  // neighbour. With 4096-byte pages, 230400 bytes become 57 pages, 233472 bytes.
  tile_stride = (slot_size + sys_page_size - 1) / sys_page_size * sys_page_size;
  // A pool made anew holds no tiles yet: the old list would name released entries.
  tile_list->clear();
  n_tiles = 0;
  CleanUpTilePool();
  // The entry count comes from the usable memory without the percentage, so the pool can have more
  // entries than the budget allows tiles. That leaves room to raise the percentage later and for
  // choose_tile to go beyond the budget.
  uint64_t entries = usable_phys_mem / static_cast<uint64_t>(tile_stride);
  if (entries >= 9320) entries = kMaxTiles;
  // Under an address-space limit the reservation takes only part of what is left, so that the
  // program keeps room for everything else it maps (heaps, thread stacks, libraries, files).
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (system_calls().global_memory_status_ex(&status)) {
    const uint64_t avail = status.ullAvailVirtual;
    // With 1024 MiB of address space left, 64 are set aside and half of the other 960 is offered
    // to the pool, 480 MiB. At 64 MiB or less the room is 0 and the initialisation fails just
    // below.
    const uint64_t room = avail > kAddressSpaceKept ? (avail - kAddressSpaceKept) / 2 : 0;
    entries = std::min<uint64_t>(entries, room / static_cast<uint64_t>(tile_stride));
  }
  if (entries < static_cast<uint64_t>(kMinTiles)) return false;
  pool_count = static_cast<int32_t>(entries);
  // Each refused reservation is tried again with one entry fewer, until fewer than 8 would be
  // left. The extra sector bytes pay for the rounding of the base below.
  for (;;) {
    reserve_size = static_cast<int64_t>(pool_count) * tile_stride + sector;
    reserve_base = static_cast<uint8_t*>(system_calls().virtual_alloc(
        nullptr, static_cast<SIZE_T>(reserve_size), MEM_RESERVE | MEM_TOP_DOWN, PAGE_NOACCESS));
    if (reserve_base) break;
    if (--pool_count < kMinTiles) {
      pool_count = 0;
      reserve_size = 0;
      return false;
    }
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(reserve_base);
  // Rounds up to a sector multiple, which moves the base by at most sector - 1 bytes. pool_base is
  // where tiles start; reserve_base must be kept as well, since the release needs the address the
  // reservation returned.
  base = (base + static_cast<uintptr_t>(sector) - 1) / static_cast<uintptr_t>(sector) *
         static_cast<uintptr_t>(sector);
  pool_base = reinterpret_cast<uint8_t*>(base);
  // Zeroed entries count as uncommitted, which is how AllocTile finds them.
  pool_entries = static_cast<ITile*>(std::calloc(static_cast<size_t>(pool_count), sizeof(ITile)));
  if (!pool_entries) {
    system_calls().virtual_free(reserve_base, 0, MEM_RELEASE);
    reserve_base = pool_base = nullptr;
    pool_count = 0;
    return false;
  }
  for (int32_t i = 0; i < pool_count; ++i) pool_entries[i].self_entry = &pool_entries[i];
  index_list();
  return true;
}

void ITileManager::CleanUpTilePool() {
  if (reserve_base) {
    if (reserve_size > 0)
      system_calls().virtual_free(reserve_base, static_cast<SIZE_T>(reserve_size), MEM_DECOMMIT);
    // MEM_RELEASE demands a size of 0 and the exact base of the reservation.
    system_calls().virtual_free(reserve_base, 0, MEM_RELEASE);
  }
  // Has to run before the entries are freed and pool_count is cleared, as it reaches the reduced
  // copies through both.
  for (int32_t i = 0; i < pool_count && pool_entries; ++i) free_reduced_copy(&pool_entries[i]);
  list_places.clear();
  {
    std::lock_guard<std::mutex> hold(value_lock);
    value_entries.clear();
    value_filings.clear();
  }
  std::free(pool_entries);
  pool_entries = nullptr;
  reserve_base = pool_base = nullptr;
  pool_count = 0;
}

// Commits memory for the first uncommitted entry, or returns null when there is none or the system
// refuses. An entry's memory is fixed by its index: with a stride of 233472, entry 2 starts 466944
// bytes into the pool. Listing the tile and counting it in n_tiles is left to the caller.
ITile* ITileManager::AllocTile() {
  for (int32_t i = 0; i < pool_count; ++i) {
    ITile* tile = &pool_entries[i];
    if (tile->committed) continue;
    uint8_t* memory = pool_base + static_cast<int64_t>(i) * tile_stride;
    if (!system_calls().virtual_alloc(memory, static_cast<SIZE_T>(tile_stride), MEM_COMMIT,
                                      PAGE_READWRITE))
      return nullptr;
    tile->Reset();
    tile->tile_pixels = reinterpret_cast<uint32_t*>(memory);
    tile->committed = 1;
    return tile;
  }
  return nullptr;
}

// Gives back the memory but keeps the address range reserved, so the entry can be committed again.
// The caller takes the tile off the list and lowers n_tiles.
void ITileManager::FreeTile(ITile* tile) {
  if (!tile || !tile->committed) return;
  system_calls().virtual_free(tile->tile_pixels, static_cast<SIZE_T>(tile_stride), MEM_DECOMMIT);
  free_reduced_copy(tile);
  tile->committed = 0;
}

// Runs inside with_tile_list, entered by get_free_tile, and enters it again through
// MoveToListBack, so that section must admit the same thread twice. Returns null when no tile can
// be had.
ITile* ITileManager::choose_tile(gft_types kind, uint32_t value) {
  uint32_t best_stamp = 0x7FFFFFFF;
  ITile* best = nullptr;
  bool may_wait = kind != gft_preread;
  for (;;) {
    // The entries are looked over in the pool's order, one after the other, rather than down the
    // list: with the memory full every tile a redraw brings in asks for one, and walking the
    // list's scattered nodes for thousands of tiles each time took a fifth of a zoomed-out redraw.
    if (kind == gft_const_match) {
      best = oldest_constant_tile(value);
    } else {
      for (size_t i = 0, n = std::min(list_places.size(), static_cast<size_t>(pool_count)); i < n; ++i) {
        if (list_places[i] == tile_list->end()) continue;
        ITile* t = &pool_entries[i];
        // The strict comparison lets the lower entry win a tie: stamps 7, 3, 3 give entry 1.
        // Locked tiles are in use and read-pending ones still await their values, so neither may
        // be taken.
        if (t->use_stamp >= best_stamp || t->has_flags(kTileLocked | kTileReadPending)) continue;
        best = t;
        best_stamp = t->use_stamp;
        // No stamp is lower than 0, so the search can end.
        if (best_stamp == 0) break;
      }
    }
    const bool may_commit = kind == gft_ordinary || kind == gft_preread;
    auto commit = [&]() -> ITile* {
      ITile* fresh = nullptr;
      RIP_CRITICAL_POOL
      fresh = AllocTile();
      if (fresh) {
        put_on_list(fresh, false);
        ++n_tiles;
      }
      return fresh;
    };
    // Under budget, growing is preferred to evicting a tile that has been used; only a tile with
    // stamp 0 is taken instead. If the commit fails, the request falls through to the candidate
    // found.
    if (may_commit && (!best || best->use_stamp != 0) && n_tiles < max_tiles) {
      if (ITile* fresh = commit()) return fresh;
    }
    if (best) {
      // The order of the tests matters: a free tile needs nothing, a scratch tile is reset without
      // saving its values, and only what remains must have an owner to page out to.
      if (best->has_flags(kTileFree)) {
      } else if (best->has_flags(kTileScratch)) {
        best->Reset();
      } else {
        ITileControl* owner = best->owner_control;
        if (!owner) return nullptr;
        if (best->has_flags(kTileDirty) && !write_tile(best, owner)) {
          // The free-memory request made during the write may have released the tile's
          // database; the tile is then free to use.
          if (best->owner_control || !best->has_flags(kTileFree)) {
            // A tile the scratch file could not take keeps its paint: the request goes on in
            // memory beyond the budget while the pool has room.
            return may_commit && best->has_flags(kTileDirty) ? commit() : nullptr;
          }
        } else {
          // Reached for a clean tile or after a successful write. The owner must let go of the
          // tile before it is reset, or the position would go on reading values that belong to the
          // next user.
          owner->resident_tile = nullptr;
          best->Reset();
        }
      }
      MoveToListBack(best);
      return best;
    }
    // Tiles skipped as read-pending may become available once their reads finish, so the search is
    // repeated, but once only: may_wait is then false and a second miss returns null.
    if (!may_wait) return nullptr;
    FinishPendingReads();
    may_wait = false;
  }
}

ITile* ITileManager::oldest_constant_tile(uint32_t value) {
  std::lock_guard<std::mutex> hold(value_lock);
  const auto found = value_entries.find(value);
  if (found == value_entries.end()) return nullptr;
  std::vector<int32_t>& entries = found->second;
  const size_t listed = std::min(list_places.size(), static_cast<size_t>(pool_count));
  ITile* best = nullptr;
  int32_t best_entry = 0;
  uint32_t best_stamp = 0x7FFFFFFF;
  for (size_t k = 0; k < entries.size();) {
    const int32_t entry = entries[k];
    ITile* t = &pool_entries[entry];
    if (t->tile_value != value) {
      // Its value changed since: the entry stands under its new value now, or under none until
      // it takes one. The list is kept while it is walked, even when it empties.
      unfile_value(entry, false);
      // k stays where it is, because unfile_value moved the last entry into this place. With
      // entries 5, 9, 2 and 5 out of date, the vector becomes 2, 9 and entry 2 is looked at next.
      continue;
    }
    ++k;
    if (static_cast<size_t>(entry) >= listed || list_places[entry] == tile_list->end()) continue;
    if (t->has_flags(kTileLocked | kTileReadPending) || !t->has_flags(kTileConstant)) continue;
    // Removals shuffle the filed entries, so the tie on equal stamps is settled by comparing entry
    // numbers rather than by the order of the walk.
    if (t->use_stamp > best_stamp || (t->use_stamp == best_stamp && (!best || entry > best_entry)))
      continue;
    best = t;
    best_entry = entry;
    best_stamp = t->use_stamp;
  }
  // An emptied vector is erased only now, since the walk above held a reference to it.
  if (entries.empty()) value_entries.erase(found);
  return best;
}

void ITileManager::set_tile_value(ITile* tile, uint32_t value) {
  tile->tile_value = value;
  // A tile outside the pool gets its value but is not filed, so constant-match requests will not
  // find it.
  if (!pool_entries || tile < pool_entries || tile >= pool_entries + pool_count) return;
  std::lock_guard<std::mutex> hold(value_lock);
  file_value(static_cast<int32_t>(tile - pool_entries), value);
}

// The caller holds value_lock, which is not recursive. An entry is filed under one value at a
// time.
void ITileManager::file_value(int32_t entry, uint32_t value) {
  if (value_filings.size() < static_cast<size_t>(pool_count)) value_filings.resize(static_cast<size_t>(pool_count));
  ValueFiling& filing = value_filings[static_cast<size_t>(entry)];
  if (filing.filed && filing.value == value) return;
  // Comes before the lookup of the new vector, because the filing can hold only one place and
  // would lose the old one.
  unfile_value(entry);
  std::vector<int32_t>& entries = value_entries[value];
  filing = ValueFiling{true, value, static_cast<uint32_t>(entries.size())};
  entries.push_back(entry);
}

// Removes in constant time by putting the last entry into the gap: taking 4 out of 4, 7, 9 leaves
// 9, 7, with the place of 9 changed to 0. When the entry is itself the last, it is written over
// itself and popped. The caller holds value_lock.
void ITileManager::unfile_value(int32_t entry, bool drop_empty) {
  if (static_cast<size_t>(entry) >= value_filings.size()) return;
  ValueFiling& filing = value_filings[static_cast<size_t>(entry)];
  if (!filing.filed) return;
  std::vector<int32_t>& entries = value_entries[filing.value];
  const int32_t moved = entries.back();
  entries[filing.place] = moved;
  value_filings[static_cast<size_t>(moved)].place = filing.place;
  entries.pop_back();
  if (drop_empty && entries.empty()) value_entries.erase(filing.value);
  filing.filed = false;
}

ITile* ITileManager::get_free_tile(gft_types kind, uint32_t value) {
  ITile* tile = nullptr;
  const bool parallel = omp_in_parallel() != 0;
  with_tile_list([&] {
    tile = choose_tile(kind, value);
    // Between this request and the filling of the tile's record another worker thread could
    // take the same free tile; it is handed out locked, and the caller's record fill (or its own
    // unlock) releases it.
    if (tile && parallel) tile->set_flags(kTileLocked);
  });
  return tile;
}

ITile* ITileManager::grab_tile() {
  ITile* tile = get_free_tile(gft_ordinary);
  // The lock bit keeps choose_tile from handing the tile to another request until ungrab_tile
  // resets it.
  if (tile) tile->set_flags(kTileLocked | kTileGrabbed);
  return tile;
}

void ITileManager::ungrab_tile(ITile* tile) {
  if (!tile) return;
  tile->Reset();
  MoveToListFront(tile);
}

std::list<ITile*>::iterator* ITileManager::place_of(const ITile* tile) {
  if (!pool_entries || tile < pool_entries || tile >= pool_entries + pool_count) return nullptr;
  const size_t entry = static_cast<size_t>(tile - pool_entries);
  return entry < list_places.size() ? &list_places[entry] : nullptr;
}

void ITileManager::index_list() {
  // The list's end stands for "not on the list". Places can be stored because std::list iterators
  // stay valid while other nodes are inserted, moved or erased.
  list_places.assign(pool_entries ? static_cast<size_t>(pool_count) : 0, tile_list->end());
  {
    std::lock_guard<std::mutex> hold(value_lock);
    value_entries.clear();
    value_filings.assign(list_places.size(), ValueFiling{});
    for (int32_t i = 0; i < static_cast<int32_t>(list_places.size()); ++i)
      if (pool_entries[i].committed && pool_entries[i].has_flags(kTileConstant))
        file_value(i, pool_entries[i].tile_value);
  }
  for (auto at = tile_list->begin(); at != tile_list->end(); ++at)
    if (auto* place = place_of(*at)) *place = at;
}

// A tile is on the list once, and a pool entry's place is known: a large picture's redraw moves
// thousands of tiles, and finding each one walked the list.
void ITileManager::remove_from_list(ITile* tile) {
  // A pool tile's place must be set to the end after the erase, or it would point at a destroyed
  // node. Tiles without a place are searched for.
  if (auto* place = place_of(tile)) {
    if (*place != tile_list->end()) tile_list->erase(*place);
    *place = tile_list->end();
    return;
  }
  const auto at = std::find(tile_list->begin(), tile_list->end(), tile);
  if (at != tile_list->end()) tile_list->erase(at);
}

void ITileManager::put_on_list(ITile* tile, bool front) {
  auto* place = place_of(tile);
  if (place && *place != tile_list->end()) {
    // Moved in place, its node and place kept.
    tile_list->splice(front ? tile_list->begin() : tile_list->end(), *tile_list, *place);
    return;
  }
  // A tile without a place may be on the list unnoticed, so it is removed first to keep it there
  // only once.
  if (!place) remove_from_list(tile);
  const auto at = tile_list->insert(front ? tile_list->begin() : tile_list->end(), tile);
  if (place) *place = at;
}

void ITileManager::MoveToListFront(ITile* tile) {
  with_tile_list([&] { put_on_list(tile, true); });
}

void ITileManager::MoveToListBack(ITile* tile) {
  with_tile_list([&] { put_on_list(tile, false); });
}

int32_t ITileManager::free_mem(int32_t bytes) {
  if (bytes < 0) return bytes;
  // Rounds up to whole tiles: 230433 bytes ask for two.
  int16_t wanted = static_cast<int16_t>((static_cast<int64_t>(bytes) + kTileBudgetBytes - 1) /
                                        kTileBudgetBytes);
  if (wanted == 0) return 0;
  int32_t freed_bytes = 0;
  int32_t freed = 0;
  // The last tile is never given up. The loop also ends early when no tile can be evicted, so the
  // result may be less than was asked for.
  while (n_tiles > 1) {
    ITile* tile = get_free_tile(gft_evict);
    if (!tile) break;
    // Off the list before its memory goes, so that no later search picks a decommitted tile.
    with_tile_list([&] { remove_from_list(tile); });
    FreeTile(tile);
    --n_tiles;
    freed_bytes += kTileBudgetBytes;
    if (++freed == wanted) break;
  }
  return freed_bytes;
}

uint64_t ITileManager::GetFreeMem() const {
  // Below zero (the budget was lowered while tiles were locked) there is nothing free.
  if (n_tiles >= max_tiles) return 0;
  // The product is formed in 32 signed bits and fits because of kMaxTiles: 9319 * 230432 is
  // 2147395808, just below the limit of 2147483647.
  return static_cast<uint32_t>((max_tiles - n_tiles) * kTileBudgetBytes);
}

uint64_t ITileManager::GetTotalMemForApp() const {
  return static_cast<uint64_t>(max_tiles) * kTileBudgetBytes;
}

bool ITileManager::memory_prep(uint64_t bytes) {
  if (n_tiles == 0) return true;
  uint64_t free_bytes = GetFreeMem();
  if (free_bytes >= bytes) return true;
  uint64_t missing = bytes - free_bytes;
  // free_mem takes a signed 32-bit size, so a larger shortage is refused without evicting
  // anything.
  if (missing > static_cast<uint64_t>(INT32_MAX)) return false;
  return static_cast<uint64_t>(free_mem(static_cast<int32_t>(missing))) >= missing;
}

void ITileManager::virtual_reserve_pages(int16_t count) {
  int32_t c = count;
  // Keeps at least 8 tiles out of the request when it would leave fewer: with 20 tiles, a count of
  // 15 becomes 12. A count above n_tiles is not reduced here.
  if (n_tiles - c >= 0 && n_tiles - c < kMinTiles) c = static_cast<int16_t>(n_tiles - kMinTiles);
  if (c >= 136) c = 136;
  if (c < 2) return;
  std::vector<ITile*> taken;
  taken.reserve(static_cast<size_t>(c));
  for (int32_t i = 0; i < c; ++i) {
    ITile* tile = get_free_tile(gft_ordinary);
    if (!tile) break;
    // Without the lock the next round could be given the same tile again. All are unlocked
    // together once the last has been obtained.
    tile->Lock();
    taken.push_back(tile);
  }
  for (ITile* tile : taken) tile->Unlock();
}

int16_t ITileManager::locked_tiles() {
  int16_t n = 0;
  with_tile_list([&] {
    for (ITile* t : *tile_list)
      if (t->has_flags(kTileLocked | kTileGrabbed)) ++n;
  });
  return n;
}

int16_t ITileManager::free_tiles() {
  int16_t n = 0;
  with_tile_list([&] {
    // has_flags is true for any bit of the mask, so a tile that is either locked or grabbed is
    // left out. memory_free_tiles counts those too, such as a free tile just handed out locked to
    // a worker thread.
    for (ITile* t : *tile_list)
      if (t->has_flags(kTileFree) && !t->has_flags(kTileLocked | kTileGrabbed)) ++n;
  });
  return n;
}

int16_t ITileManager::memory_free_tiles() {
  int16_t n = 0;
  with_tile_list([&] {
    for (ITile* t : *tile_list)
      if (t->has_flags(kTileFree)) ++n;
  });
  return n;
}

void ITileManager::cleanupTiles() {
  RIP_CRITICAL_TEMP_FILE
  {
    if (temp_file_open) {
      system_calls().close_handle(temp_file);
      temp_file = INVALID_HANDLE_VALUE;
    }
    temp_file_open = false;
    slot_count = 0;
  }
  // Dirty tiles are not written out first: whatever they held is gone after this.
  CleanUpTilePool();
  close_async_events();
}
