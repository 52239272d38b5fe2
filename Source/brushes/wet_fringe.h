// The wet-fringe brush control: how strongly the thin edges of wet paint darken as it is shown
// and when it dries (16.16, 1.0 at start). The wet-paint display and every drying use it.
#pragma once

#include <cstdint>

extern int32_t wet_fringe_value;
