/*
 * Thin helpers that hand their work to the tile manager, the core string and the core file object.
 */
#include "app/values/core_objects.h"

#include <cstdint>
#include <string>

#include "QZFile.h"
#include "QZString.h"
#include "rip.h"
#include "Tiles/tile_manager.h"

namespace {
constexpr uint64_t kFreeMemoryRetryBytes = 10000;
}

bool try_free_memory() { return RIP_instance().GetTileManager().memory_prep(kFreeMemoryRetryBytes); }

void destroy_tqzstring(TQZString& string) { string.FromWide(std::wstring()); }

void dispose_qzfile(TQZFile** file) {
  // The cleared pointer makes a second call do nothing.
  if (*file == nullptr) return;
  (*file)->Dispose();
  *file = nullptr;
}

void no_operation() {}
