// Inside the layer: one named, typed parameter of a layer event, as the handlers read it.
#pragma once

#include <cstdint>

namespace tbx {

struct EventParameter {
  uint32_t name;
  uint32_t type;
  const void* data;
  uint32_t size;
};

}  // namespace tbx
