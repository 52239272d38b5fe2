// Add Grain: brightens the pixels under the brush where the paper's grain stands above its
// middle and darkens them where it lies below, dithered by the program's random generator.
#pragma once

#include "plugin/brush_plugin_suite.h"

namespace ReliefBrush {

// Kind 2: the run carries one grain byte a pixel, 128 neutral. Every covered pixel steps the
// program's generator once, in every mask mode.
void add_grain_pixel_proc(PixelRun* run, DabState* state);

}  // namespace ReliefBrush
