// Where one custom window docked along an edge of the main frame stands on the screen.
#pragma once

#include <cstdint>

#include "Framework/ObjectRect.h"

namespace Vantyr::Brisal::Framework {

struct DockedWindowPlace {
  // The one edge it is docked to: kDockTop, kDockLeft, kDockRight or kDockBottom.
  uint16_t dock = 0;
  // Its content (frame and controls) in screen coordinates.
  ObjectRect screen;
};

}  // namespace Vantyr::Brisal::Framework
