/*
 * Keeps a byte copy of the current variant, refusing while the script playback flag is set.
 */
#include "brushes/brush_library_state.h"

#include <cstring>

#include "paint/brush_host.h"
#include "scripts/script_player.h"

BrushLibraryState& brush_library_state() {
  static BrushLibraryState state;
  return state;
}

bool save_current_variant() {
  if (script_playback_flag) return false;
  BrushLibraryState& s = brush_library_state();
  // The size comes from the destination, so both records must share one layout.
  std::memcpy(&s.stored_variant, &current_brush_variant, sizeof s.stored_variant);
  s.stored_variant_kept = 1;
  return true;
}
