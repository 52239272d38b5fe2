// The one place where painting tests stand in for the brush engine, the tile engine's memory and
// the mouse where a run must see a given answer (a memory short of the area, a button pressed
// after so many dabs). Production never changes the table; tests change it only through
// testkit::ScopedOverride.
#pragma once

#include <cstdint>

#include "dabworks.h"

struct PaintFaults {
  // The brush engine: one dab of the current brush, and the reach of a dab.
  void (*dab_of_paint)(DabPosition position, Rect* out, int32_t size, int32_t angle, int32_t opacity,
                       int32_t reserved, int32_t jitter_h, int32_t jitter_v, int32_t colour,
                       bool absolute_angle, StructuredCloneParams& clone);
  void (*dab_max_rect)(Rect* out, int16_t cell_width, int16_t cell_height);
  // The tile engine's memory for the program.
  uint64_t (*total_memory_for_app)();
  // The mouse button is down.
  bool (*mouse_button_held)();
};
PaintFaults& paint_faults();
const PaintFaults& default_paint_faults();
