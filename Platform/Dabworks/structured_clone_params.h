// The image-hose nozzle state the host copies for every point call.
#pragma once

#include <cstdint>

// nozzle_flags: the images go into the squares of the brush grid, one a square.
constexpr uint8_t kNozzleUseBrushGrid = 0x01;

struct StructuredCloneParams {
  int16_t cells_across;
  int16_t cell_width;
  int16_t cell_height;
  int16_t rank[4];
  uint8_t nozzle_flags;
  int32_t* nozzle_counters[7];    // advanced in place by the engine
  void* nozzle;                   // null when no nozzle is loaded
};
