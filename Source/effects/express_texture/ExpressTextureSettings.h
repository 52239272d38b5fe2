#pragma once

#include <cstdint>

// The settings of the express texture effect for the program's run: the dialog starts from
// them and playback overwrites them; they are kept nowhere on disk.
struct ExpressTextureSettings {
  // 1 paper grain, 2 the target's own luminance, 3 the clone source's luminance, 4 none, and
  // n >= 5 the channel-list entry n - 4.
  int16_t using_source = 1;
  double thresh1 = 1.1;   // the level, in units of 255, that maps to middle grey
  double thresh2 = 0.8;   // the weight of the texture value
  double contrast = 3.0;  // the gain applied is its square
  bool use_selection_mask = false;  // the area is not a plain rectangle: merge through the mask
};
