// What the brush library keeps of the current variant beside the current brush record: the
// stored copy of the variant with the user's changes, which is what the library writes back to
// the variant's current-settings file when another variant becomes current and at quit.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"

struct BrushLibraryState {
  BrushVariantRecord stored_variant{};
  uint8_t stored_variant_kept = 0;  // stored_variant holds a saved state
};
BrushLibraryState& brush_library_state();

// Keeps the current brush record, with the user's changes, as the stored copy of the current
// variant (after a brush capture, before another variant becomes current, at quit). Nothing
// while a script plays back. Returns whether it was kept.
bool save_current_variant();
