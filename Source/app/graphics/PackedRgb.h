// A colour packed the way the core library and newer code keep it: 0x00RRGGBB, the top byte
// ignored.
#pragma once

#include <cstdint>

using PackedRgb = uint32_t;
