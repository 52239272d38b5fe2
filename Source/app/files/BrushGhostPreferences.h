// The two brush-ghost bytes of the preference record, stored with it (offsets 660 and 661) and
// set by the General preferences panel: whether the brush tools move a ghost of the brush over
// the canvas, and whether the edit areas hand out the enhanced ghost instead of the plain one.
#pragma once

#include <cstdint>

struct BrushGhostPreferences {
  // Before a record is loaded or made: the plain ghost, shown.
  uint8_t show_ghost = 1;
  uint8_t enhanced = 0;
};
static_assert(sizeof(BrushGhostPreferences) == 2);
