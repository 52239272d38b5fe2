// The dialog that sets the colour-set palette's square size with two sliders and their number
// fields; every change shows at once, and Cancel puts the old size back. Interface thread only.
#pragma once

#include <cstdint>

constexpr int16_t kSwatchSizeDialog = 23;
constexpr int16_t kLeastSwatchSide = 4;
constexpr int16_t kMostSwatchSide = 64;
