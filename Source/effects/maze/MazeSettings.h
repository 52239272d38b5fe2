// What the next maze is drawn with: kept for the program's run, stored nowhere on disk. The
// random state starts from the seed before every run, so a seed, size and thickness always
// give the same maze.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"

struct MazeSettings {
  PackedRgb colour1 = 0x000000;     // the cells and the opened walls
  PackedRgb colour2 = 0xFFFFFFFF;   // the closed walls and the corners
  uint8_t patterned = 0;            // only walls the pattern allows may open
  int16_t pattern_index = 0;        // 0 to 2
  uint8_t show_solution = 0;
  int32_t recorded_seed = 1;        // as entered, written into records
  int32_t random_state = 1;         // advanced by the run
  int16_t thickness = 4;            // pixels per maze position, 1 to 32
};
