// A framework object's content size in pixels.
#pragma once

#include <cstdint>

namespace Vantyr::Brisal::Framework {

struct ObjectSize {
  int32_t width = 0;
  int32_t height = 0;
};

}  // namespace Vantyr::Brisal::Framework
