// Display settings the compositor reads: the number of threads. (The averaged zoomed-out display
// is the user's preference, app/files/preference_fields.h; the tonal tables the display passes
// the current canvas through are the colour adjustments' own, color/adjust/tonal_tables.h.)
#pragma once

#include <cstdint>

struct CompositorSettings {
  // Threads a band is composited on; 0: all the machine offers. The averaged zoomed-out
  // display reduces tiles in shared scratch tiles, so it always runs on the calling thread.
  int32_t threads = 0;
  // Averaged views keep each tile's block means between redraws until the tile changes (off:
  // every redraw averages every tile it reads again, as a benchmark compares).
  bool kept_means = true;
};

CompositorSettings& compositor_settings();
