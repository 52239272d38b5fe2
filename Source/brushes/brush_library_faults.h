// The one place where brush-library tests make a neighbour refuse or stand in for it: the brush
// engine's dab build and the tile manager's memory preparation. Production never changes the
// table; tests change it only through testkit::ScopedOverride.
#pragma once

#include <cstdint>

class TQZStringUTF8;

struct BrushLibraryFaults {
  // The brush engine's dab build (0 = built).
  int16_t (*build_brush)(uint8_t** captured_dab, const TQZStringUTF8* progress_label);
  // The tile manager's making room for bytes (false: it cannot).
  bool (*memory_prep)(uint64_t bytes);
};
BrushLibraryFaults& brush_library_faults();
const BrushLibraryFaults& default_brush_library_faults();
