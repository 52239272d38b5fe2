// What Sketch keeps for the run of the program (never stored with the preferences). The field
// order is that of a stored sketch preset, which holds these 20 bytes as they stand.
#pragma once

struct SketchSettings {
  float sensitivity = 1.0f;     // gain of the edge operator, 1 to 4
  float smoothing = 1.2f;       // smoothing radius before the edges are found, 1 to 6
  float grain = 0.0f;           // paper grain roughening the lines, 0 to 2 (0: none)
  float threshold_high = 0.4f;  // a pixel at least this dark (from white) is always kept
  float threshold_low = 0.1f;   // a lighter one goes when all its neighbours are lighter than this
};
static_assert(sizeof(SketchSettings) == 20, "a preset stores the settings as they lie in memory");
