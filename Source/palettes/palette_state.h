// The palettes' controls brought up to date after a workspace's content was loaded: the working
// colours black on white with every colour control showing them; the paper, brush method, grid,
// pattern, nozzle and layer controls; the paint bucket's fill source and layer option back to 0;
// the selection and layer bounds, the selection draw mode, the current script and the menus; the
// paper and image lists redrawn; the layer-attribute toggles and the text palette's choices shown
// again. Nothing while the palette windows are not set up yet.
#pragma once

#include <cstdint>

constexpr int16_t kCurrentPaperListControl = 375;
constexpr int16_t kImageListControl = 377;

void refresh_palette_controls();
