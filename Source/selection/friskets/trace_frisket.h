// The trace frisket: the one frisket the freehand and polygon selection tools trace their outline
// into, made at start-up with room for 5000 points and reused for every trace; and the counter
// that numbers the default names of new friskets.
#pragma once

#include <cstdint>
#include <vector>

#include "selection/frisket.h"

constexpr int32_t kTracePointCapacity = 5000;
// The default name is this item of the messages list followed by the counter.
constexpr int16_t kDefaultFrisketNameItem = 289;

struct TraceFrisket {
  Frisket* frisket = nullptr;  // never in a picture's list, never freed
  std::vector<int32_t> values;  // one per traced point
  std::vector<uint8_t> point_flags;
};
TraceFrisket& trace_frisket();

// Makes the trace frisket and its buffers; false when memory runs out (start-up stops).
bool init_frisket_tracing();
// Empties the trace frisket for a new outline and gives it the next default name.
void reset_trace_frisket();
// Adds a point (16.16) to the trace frisket; false once it holds its 5000 points.
bool add_trace_point(int32_t h, int32_t v);
// The next default frisket name (256 bytes, length-prefixed); the counter moves on.
void next_default_frisket_name(unsigned char* out);
// The frisket takes the next default name, cut to the longest a frisket holds.
void give_default_frisket_name(Frisket* f);
