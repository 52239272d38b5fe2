// The settings of a ring flow, copied whole from the ring into each of its flowing children.
#pragma once

#include <cstdint>

namespace Vantyr::Brisal::Framework {

struct RingSettings {
  int16_t startAngle = 0;  // degrees; 90 puts the first child at the top
  int16_t divisions = 1;
  double radiusFactor = 0.3;
  int32_t count = 0;  // the flowing children counted when the ring was prepared
};

}  // namespace Vantyr::Brisal::Framework
