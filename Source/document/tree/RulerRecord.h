// The ruler settings of a document: whether its rulers are shown, the unit of their labels, the
// origin they count from and whether guides snap to their ticks. The canvas owns it; native
// files keep it as their 'RULR' resource.
#pragma once

#include <cstdint>

// The codes the unit conversions share: document pixels per unit follow from the resolution.
enum RulerUnit : int16_t {
  kRulerPixels = 1,
  kRulerInches = 2,
  kRulerCentimetres = 3,
  kRulerPoints = 4,
  kRulerPicas = 5,
};

struct RulerRecord {
  uint8_t visible = 0;
  int16_t unit = kRulerInches;
  int32_t origin_x = 0;  // 16.16 document pixels
  int32_t origin_y = 0;
  uint8_t snap_to_ticks = 0;
};
