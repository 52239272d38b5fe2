// Display settings the compositor reads: the averaged zoomed-out display preference and the
// number of threads. The defaults are the plain display. (The tonal tables the display passes
// the current canvas through are the colour adjustments' own, color/adjust/tonal_tables.h.)
#pragma once

#include <cstdint>

struct CompositorSettings {
  bool averaged_zoom_out = false;  // preference bit 0x08
  // Threads a band is composited on; 0: all the machine offers. The averaged zoomed-out
  // display reduces tiles in shared scratch tiles, so it always runs on the calling thread.
  int32_t threads = 0;
};

CompositorSettings& compositor_settings();
