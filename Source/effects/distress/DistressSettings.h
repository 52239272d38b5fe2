// What Distress keeps for the run and the next dialog shows: the edge emphasis (the blur radius
// it compares against and how strongly), the smoothing radius, how much the roughening source
// adds (which also raises the threshold), the threshold itself and that source.
#pragma once

#include <cstdint>

enum : int16_t { kDistressUsingPaperGrain = 1, kDistressUsingCloneLuminance = 2 };

struct DistressSettings {
  float edge_size = 12.0f;
  float edge_amount = 0.5f;  // 0 skips the edge stage
  float smoothing = 3.0f;
  float variance = 0.6f;
  float threshold = 0.5f;
  int16_t using_source = kDistressUsingPaperGrain;  // other values add nothing
};
