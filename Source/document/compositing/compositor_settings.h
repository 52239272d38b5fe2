// Display settings the compositor reads: the number of threads. (The averaged zoomed-out display
// is the user's preference, app/files/preference_fields.h; the tonal tables the display passes
// the current canvas through are the colour adjustments' own, color/adjust/tonal_tables.h.)
#pragma once

#include <cstdint>

struct CompositorSettings {
  // Threads a band is composited on; 0: all the machine offers. The averaged zoomed-out
  // display reduces tiles in shared scratch tiles, so it always runs on the calling thread.
  int32_t threads = 0;
};

CompositorSettings& compositor_settings();
