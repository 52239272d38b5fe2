// What the next quick warp does and to what: one set for the program's run, stored nowhere.
// The dialog starts from it; its OK, its preview and a played-back record overwrite it.
#pragma once

#include <cstdint>

class picture;

enum : int16_t { kWarpLens = 0, kWarpBulge = 1, kWarpPinch = 2, kWarpSwirl = 3, kWarpRipple = 4 };

struct QuickWarpSettings {
  int16_t type = kWarpLens;     // other values leave every point in place
  double power = 2.0;           // the lens's norm exponent, or the ripple's amplitude
  double angle_factor = 2.0;    // strength, angle or frequency, by type
  double inverse_power = 0.5;   // 1 / power, 0 for power 0; refreshed before every rendering
  picture* target = nullptr;    // the layer or canvas the next run acts on
};
