// Display settings the compositor reads: the averaged zoomed-out display preference and the
// display lookup tables. The preferences and colour-adjustment code fill them in; the defaults
// are the plain display (no averaging, identity tables).
#pragma once

#include <cstdint>

struct CompositorSettings {
  bool averaged_zoom_out = false;  // preference bit 0x08
  // Threads a band is composited on; 0: all the machine offers. The averaged zoomed-out
  // display reduces tiles in shared scratch tiles, so it always runs on the calling thread.
  int32_t threads = 0;
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
  uint8_t grey[256];
  CompositorSettings() {
    for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = grey[i] = static_cast<uint8_t>(i);
  }
};

CompositorSettings& compositor_settings();
