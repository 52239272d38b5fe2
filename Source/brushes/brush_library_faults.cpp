/*
 * Supplies the table of replaceable functions and an untouched set of defaults to restore it from.
 */
#include "brushes/brush_library_faults.h"

#include "dabworks.h"
#include "Tiles/tile_manager.h"

namespace {

// The table holds plain function pointers, so the member call needs this free function.
bool tile_memory_prep(uint64_t bytes) { return ITileManager::instance().memory_prep(bytes); }

}  // namespace

const BrushLibraryFaults& default_brush_library_faults() {
  static const BrushLibraryFaults defaults{build_brush, tile_memory_prep};
  return defaults;
}

// Starts as a copy, so overrides leave the defaults intact.
BrushLibraryFaults& brush_library_faults() {
  static BrushLibraryFaults faults = default_brush_library_faults();
  return faults;
}
