// The engine object: settings handed over by the main program, initialisation, statistics and
// database creation.
#include "rip.h"

#include <cstring>
#include <new>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "engine_settings.h"
#include "random_data.h"

namespace RIP {

// The settings are built on the first call, so code that runs during static initialisation can use
// them too.
EngineSettings& engine_settings() {
  static EngineSettings settings;
  return settings;
}

const int16_t* absorption_table() { return engine_settings().absorption; }
const uint8_t* density_table() { return engine_settings().density; }

}  // namespace RIP

using namespace RIP;

IRIP& RIP_instance() {
  static IRIP engine;
  return engine;
}

void IRIP::SetReportRipErrorCallback(RipErrorCallback proc) {
  ITileManager::instance();
  engine_settings().report_error = proc;
}

void IRIP::SetFreeMemoryRequestCallback(FreeMemoryRequestCallback proc) {
  ITileManager::instance();
  engine_settings().free_memory_request = proc;
}

// Only the pointers are kept, so both tables must stay alive and in place while mixing goes on. If
// either is null, absorption_mix leaves the destination colour as it is.
void IRIP::SetAbsorbtionDensityTables(const int16_t* absorption, const uint8_t* density) {
  engine_settings().absorption = absorption;
  engine_settings().density = density;
}

void IRIP::SetTempFileName(const unsigned char* pascal_name) {
  ITileManager::instance().SetTempFileName(pascal_name);
}

void IRIP::SetPhysicalMemoryUsage(int32_t percent) {
  ITileManager::instance().SetPhysicalMemoryUsage(percent);
}

void IRIP::SetSystemPreferences(const unsigned char* pascal_folder, bool mmx) {
  ITileManager::instance();
  EngineSettings& s = engine_settings();
  // Clearing first leaves no tail of a longer earlier name, and a null folder leaves an empty one.
  std::memset(s.temp_folder, 0, sizeof s.temp_folder);
  if (pascal_folder) {
    // The length byte bounds the copy too: nothing past the text is read.
    const size_t stored = static_cast<size_t>(pascal_folder[0]) + 1;
    // n counts the length byte as well as the text, and stops early at a zero byte. A length byte
    // of 5 with only three characters before a zero gives n = 4, and the stored length is then
    // lowered to 3. A length byte of 0 gives n = 0 and copies nothing.
    size_t n = 0;
    while (n < 255 && n < stored && pascal_folder[n] != 0) ++n;
    std::memcpy(s.temp_folder, pascal_folder, n);
    // The length byte never claims more than was copied.
    if (n > 0 && s.temp_folder[0] > n - 1) s.temp_folder[0] = static_cast<unsigned char>(n - 1);
  }
  s.temp_folder[255] = 0;
  s.mmx = mmx;
}

// Fetching the random data here builds its tables before any later caller needs them, which
// matters because that first build has no lock. The result reports on the tiles alone.
bool IRIP::init() {
  get_random_data();
  return ITileManager::instance().init_tiles();
}

uint64_t IRIP::GetTotalMemForApp() { return ITileManager::instance().GetTotalMemForApp(); }

// The three counts come from separate calls, so they need not describe one moment if other threads
// are using tiles.
RIPInfo IRIP::GetRIPInfo() {
  ITileManager& m = ITileManager::instance();
  RIPInfo info{};
  info.tiles_allocated = m.get_n_tiles();
  info.tiles_locked = m.locked_tiles();
  info.tiles_free = m.free_tiles();
  return info;
}

// Any mode outside 2 to 5 gives null, so the result must be tested before it is called.
ViewTracingProc IRIP::get_view_tracing(int16_t mode) {
  switch (mode) {
    case 2: return view_tracing_2;
    case 3: return view_tracing_3;
    case 4: return view_tracing_4;
    case 5: return view_tracing_5;
    default: return nullptr;
  }
}

ITileManager& IRIP::GetTileManager() { return ITileManager::instance(); }

IRandomData& IRIP::GetRandomData() { return get_random_data(); }

// Null means the object itself could not be allocated. No pointer to it is kept here, so the
// caller takes over the one returned.
IPictureDatabase* IRIP::CreatePictureDatabase(int16_t width, int16_t height, uint32_t const_value,
                                              tile_data_type type, double min_val, double max_val) {
  IPictureDatabase* db = new (std::nothrow) IPictureDatabase();
  if (!db) return nullptr;
  db->new_database(width, height, const_value, type, min_val, max_val);
  return db;
}

IPictureDatabase* IRIP::CreatePictureDatabase(int16_t width, int16_t height,
                                              IPictureDatabase* model) {
  // A missing model is refused before anything is allocated, so null here can mean either that or
  // a lack of memory.
  if (!model) return nullptr;
  IPictureDatabase* db = new (std::nothrow) IPictureDatabase();
  if (!db) return nullptr;
  db->new_database(width, height, model);
  return db;
}
