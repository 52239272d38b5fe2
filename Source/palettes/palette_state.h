// The palettes' state put back after a workspace's content was loaded: the working colours black
// on white with every colour control showing them, and the paper and image lists redrawn from the
// content now loaded. Nothing while the palette windows are not set up yet.
#pragma once

#include <cstdint>

constexpr int16_t kCurrentPaperListControl = 375;
constexpr int16_t kImageListControl = 377;

void reset_palette_state();
