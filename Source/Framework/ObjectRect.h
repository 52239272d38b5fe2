// A framework object's rectangle in its parent's client coordinates.
#pragma once

#include <cstdint>

namespace Vantyr::Brisal::Framework {

struct ObjectRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The same rectangle as the controls' own operations name it.
using ElementRect = ObjectRect;

}  // namespace Vantyr::Brisal::Framework
