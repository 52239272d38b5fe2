// Paging tiles to the temp file: slots of one tile each, grown 101 at a time, slot 0 unused.
#include <cstdlib>
#include <cstring>
#include <string>

#include "PicDB/picture_database.h"
#include "Tiles/async_state.h"
#include "Tiles/engine_locks.h"
#include "Tiles/system_calls.h"
#include "Tiles/tile.h"
#include "Tiles/tile_control.h"
#include "Tiles/tile_manager.h"
#include "engine_settings.h"

using namespace RIP;

namespace {

constexpr size_t kMaxPath = 255;

std::string pascal_to_string(const unsigned char* text, size_t limit) {
  size_t n = text[0];
  if (n > limit) n = limit;
  std::string s(reinterpret_cast<const char*>(text + 1), n);
  size_t zero = s.find('\0');
  if (zero != std::string::npos) s.resize(zero);
  return s;
}

int32_t sector_size_of(const std::string& folder) {
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, total_clusters = 0;
  if (!system_calls().get_disk_free_space(folder.empty() ? "." : folder.c_str(),
                                          &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                                          &total_clusters) ||
      bytes_per_sector == 0)
    return 512;
  return static_cast<int32_t>(bytes_per_sector);
}

// The file is created under the temp-file section; its failure is reported once the section has
// been left, so that the main program's handler may call back into the engine.
std::string g_unreported_path;
bool g_report_pending = false;

void report_not_created() {
  unsigned char text[256] = {};
  bool pending = false;
  RIP_CRITICAL_TEMP_FILE
  {
    pending = g_report_pending;
    g_report_pending = false;
    size_t n = g_unreported_path.size() < kMaxPath ? g_unreported_path.size() : kMaxPath;
    text[0] = static_cast<unsigned char>(n);
    std::memcpy(text + 1, g_unreported_path.data(), n);
  }
  RipErrorCallback report = engine_settings().report_error;
  if (pending && report) report(kErrorTempFileNotCreated, text);
}

bool tile_is_constant(const uint32_t* p) {
  const uint32_t v = p[0];
  if (p[1] != v || p[239] != v || p[57360] != v || p[57599] != v || p[28800] != v) return false;
  for (int32_t i = 0; i < kTileValues; ++i)
    if (p[i] != v) return false;
  return true;
}

}  // namespace

bool ITileManager::open_temp_file(bool compute_only) {
  const unsigned char* folder_text = engine_settings().temp_folder;
  if (temp_name[0] == 0) {
    std::memset(temp_name, 0, sizeof temp_name);
    std::memcpy(temp_name, "\x04Temp", 5);
  }
  AsyncInit();
  std::string folder = pascal_to_string(folder_text, 255);
  std::string name = pascal_to_string(temp_name, 63);
  AsyncState& async = async_state();
  async.sector_size = sector_size_of(folder);
  slot_size = (kTileBytes + async.sector_size - 1) / async.sector_size * async.sector_size;
  async.slot_size = slot_size;
  std::string path = folder + name;
  // A path that does not fit the 255-byte buffer is never used; it counts as a failed creation.
  bool fits = path.size() <= kMaxPath;
  if (fits) system_calls().delete_file(path.c_str());
  if (compute_only) return true;

  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN |
                      FILE_FLAG_DELETE_ON_CLOSE | (async.async_enabled ? FILE_FLAG_OVERLAPPED : 0);
  auto create = [&](const std::string& p) {
    if (p.size() > kMaxPath) return INVALID_HANDLE_VALUE;
    return system_calls().create_file(p.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, flags, nullptr);
  };
  HANDLE file = create(path);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) {
    char system_folder[MAX_PATH + 1] = {};
    DWORD n = system_calls().get_temp_path(MAX_PATH, system_folder);
    folder = n > 0 && n <= MAX_PATH ? std::string(system_folder, n) : std::string();
    path = folder + name;
    // Slot offsets must suit the sectors of the disk the file really lies on.
    async.sector_size = sector_size_of(folder);
    slot_size = (kTileBytes + async.sector_size - 1) / async.sector_size * async.sector_size;
    async.slot_size = slot_size;
    file = create(path);
  }
  if (file == INVALID_HANDLE_VALUE || file == nullptr) {
    g_unreported_path = path;
    g_report_pending = true;
    return false;
  }
  temp_file = file;
  temp_file_open = true;
  if (slot_map) std::memset(slot_map, 0, static_cast<size_t>(slot_map_capacity));
  slot_count = 1;
  return true;
}

bool ITileManager::close_temp_file() {
  bool ok = true;
  RIP_CRITICAL_TEMP_FILE
  {
    if (temp_file_open) {
      ok = system_calls().close_handle(temp_file) != FALSE;
      temp_file = INVALID_HANDLE_VALUE;
      temp_file_open = false;
      slot_count = 0;
    }
  }
  return ok;
}

bool ITileManager::slot_in_use(int32_t slot) const {
  return slot_map && slot >= 0 && slot < slot_map_capacity && slot_map[slot] != 0;
}

// Under the temp-file critical section.
bool ITileManager::find_free_slot(ITileControl* control) {
  if (!slot_map) return false;
  for (int32_t i = 1; i < slot_count && i < slot_map_capacity; ++i) {
    if (slot_map[i] != 0) continue;
    control->SetFlag(kCtlOnDisk);
    control->slot_offset = static_cast<uint32_t>(i * slot_size);
    slot_map[i] = 1;
    return true;
  }
  return false;
}

// Under the temp-file critical section.
bool ITileManager::grow_temp_file(int32_t wanted) {
  if (temp_file_open && slot_count >= wanted) return true;
  if (!temp_file_open && !open_temp_file(false)) return false;
  if (slot_count >= wanted) return true;
  // Offsets are signed 32-bit: the file never reaches 2 GiB.
  if (static_cast<int64_t>(wanted) * slot_size > INT32_MAX || wanted > INT16_MAX) return false;
  if (!slot_map || slot_map_capacity < wanted) {
    int32_t grown = wanted * 3 / 2;
    int32_t doubled = slot_map_capacity * 2;
    int32_t capacity = grown > doubled ? grown : doubled;
    if (capacity > INT16_MAX) capacity = INT16_MAX;
    uint8_t* map = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), 1));
    if (!map) return false;
    if (slot_map) std::memcpy(map, slot_map, static_cast<size_t>(slot_count));
    std::free(slot_map);
    slot_map = map;
    slot_map_capacity = static_cast<int16_t>(capacity);
  }
  int16_t previous = slot_count;
  slot_count = static_cast<int16_t>(wanted);
  LONG size = static_cast<LONG>(wanted * slot_size);
  if (system_calls().set_file_pointer(temp_file, size, nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !system_calls().set_end_of_file(temp_file)) {
    DWORD actual = system_calls().get_file_size(temp_file, nullptr);
    slot_count = actual == INVALID_FILE_SIZE ? previous
                                             : static_cast<int16_t>(actual / static_cast<DWORD>(slot_size));
    return false;
  }
  return true;
}

bool ITileManager::expand_temp_file(int16_t slot) {
  bool ok = true;
  RIP_CRITICAL_TEMP_FILE
  {
    if (slot_count < slot + 1) ok = grow_temp_file(slot + 1);
  }
  report_not_created();
  return ok;
}

// With a tile: the free-memory request may release the very database the tile belongs to; once
// the tile no longer belongs to the control, the control is not touched again.
bool ITileManager::obtain_slot(ITileControl* control, const ITile* tile) {
  for (;;) {
    bool found = false;
    RIP_CRITICAL_TEMP_FILE
    found = find_free_slot(control);
    if (found) {
      // The file takes tiles again: the overflow is over, and a later one is told of again.
      temp_overflow = false;
      return true;
    }
    int32_t wanted = (temp_file_open ? slot_count : 0) + kTempGrowSlots;
    bool grown = false;
    RIP_CRITICAL_TEMP_FILE
    grown = grow_temp_file(wanted);
    report_not_created();
    if (grown) continue;
    FreeMemoryRequestCallback request = engine_settings().free_memory_request;
    if (!request || !request()) return false;
    if (tile && tile->owner_control != control) return false;
  }
}

bool ITileManager::allocate_tile_in_temp_file(ITileControl* control) {
  return control && obtain_slot(control);
}

// Under the temp-file critical section.
void ITileManager::release_slot(ITileControl* control) {
  control->ClearFlag(kCtlOnDisk);
  if (slot_size > 0) {
    int32_t index = static_cast<int32_t>(control->slot_offset / static_cast<uint32_t>(slot_size));
    if (index > 0 && index < slot_map_capacity && slot_map) slot_map[index] = 0;
  }
  control->slot_offset = 0;
}

void ITileManager::free_tile_in_temp_file(ITileControl* control) {
  if (!control) return;
  RIP_CRITICAL_TEMP_FILE
  release_slot(control);
}

// Under the temp-file critical section. Short transfers count as failures: a slot only partly
// written or read would silently corrupt the tile.
bool ITileManager::transfer_slot(ITile* tile, int32_t offset, bool write) {
  if (!temp_file_open) return false;
  const SystemCalls& sys = system_calls();
  AsyncState& async = async_state();
  DWORD done = 0;
  const DWORD bytes = static_cast<DWORD>(slot_size);
  if (async.async_enabled) {
    OVERLAPPED& ov = async.sync_overlapped;
    HANDLE event = ov.hEvent;
    ov = OVERLAPPED{};
    ov.hEvent = event;
    ov.Offset = static_cast<DWORD>(offset);
    BOOL ok = write ? sys.write_file(temp_file, tile->tile_pixels, bytes, &done, &ov)
                    : sys.read_file(temp_file, tile->tile_pixels, bytes, &done, &ov);
    if (!ok) {
      if (GetLastError() != ERROR_IO_PENDING) return false;
      if (!sys.get_overlapped_result(temp_file, &ov, &done, TRUE)) return false;
    }
  } else {
    if (sys.set_file_pointer(temp_file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
      return false;
    BOOL ok = write ? sys.write_file(temp_file, tile->tile_pixels, bytes, &done, nullptr)
                    : sys.read_file(temp_file, tile->tile_pixels, bytes, &done, nullptr);
    if (!ok) return false;
  }
  return done == bytes;
}

bool ITileManager::write_tile(ITile* tile, ITileControl* control) {
  if (!tile || !control) return false;
  if (tile_is_constant(tile->tile_pixels)) {
    const uint32_t value = tile->tile_pixels[0];
    control->SetFlag(kCtlConstant);
    control->fill_value = value;
    set_tile_value(tile, value);
    tile->clear_flags(kTileDirty);
    tile->set_flags(kTileConstant);
    if (control->IsOnDisk()) {
      RIP_CRITICAL_TEMP_FILE
      release_slot(control);
    }
    return true;
  }
  if (!control->IsOnDisk() && !obtain_slot(control, tile)) {
    if (tile->owner_control != control) return false;  // released meanwhile
    // The file cannot take the tile (the scratch disk is full): the tile keeps its values and
    // stays dirty with its control, and the request that wanted it takes memory beyond the
    // budget instead. Paint is never traded for the budget; the overflow alert tells the user.
    temp_overflow = true;
    return false;
  }
  bool written = false;
  RIP_CRITICAL_TEMP_FILE
  {
    control->ClearFlag(kCtlLost);
    // A tile whose values did not reach its slot stays dirty, so that nothing evicts it while
    // the slot holds older values or none: the paint stays in memory until a write succeeds.
    written = transfer_slot(tile, static_cast<int32_t>(control->slot_offset), true);
    if (written) {
      tile->clear_flags(kTileDirty);
      write_back_held = false;
    } else {
      disk_failed = true;
    }
  }
  // The answer is this write's own. The disk error stays raised for the idle alert, but a tile
  // that did reach its slot may be evicted, aliased for undo or read back for a save: reporting
  // it unwritten would make those fail, and the user hear of lost paint, until the next idle.
  return written;
}

bool ITileManager::read_tile(ITile* tile, int32_t offset) {
  if (offset == 0 || !tile) return false;
  bool ok = false;
  RIP_CRITICAL_TEMP_FILE
  {
    ok = transfer_slot(tile, offset, false);
    if (!ok) disk_failed = true;
  }
  return ok;
}

bool ITileManager::flush_tile(ITile* tile, bool release) {
  if (!tile || !tile->owner_control) return false;
  ITileControl* owner = tile->owner_control;
  if (tile->has_flags(kTileDirty)) {
    if (!write_tile(tile, owner)) return false;
    tile->clear_flags(kTileDirty);
  }
  if (release) {
    owner->resident_tile = nullptr;
    tile->Reset();
  }
  return true;
}

bool ITileManager::write_dirty_buffer() {
  if (!temp_file_open || write_back_held) return false;
  bool found = false;
  with_tile_list([&] {
    ITile* oldest = nullptr;
    for (ITile* t : *tile_list) {
      if (!t->has_flags(kTileDirty) || !t->owner_control) continue;
      if (!oldest || t->use_stamp < oldest->use_stamp) oldest = t;
    }
    if (oldest) {
      found = true;
      if (write_tile(oldest, oldest->owner_control)) MoveToListBack(oldest);
      else if (oldest->has_flags(kTileDirty)) write_back_held = true;
    }
  });
  return found;
}
