// Building the current brush with the brush engine, and readying the current brush record after
// it changed as a whole (a variant chosen, a tool's variant swapped in, a script played).
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// The string that the engine shows while it builds: item 3 of string list 1.
constexpr int16_t kBuildLabelList = 1;
constexpr int16_t kBuildLabelItem = 3;

// Builds the dab of the current brush from the captured dab picture's pixels (null when there
// is none), with the build label when with_name is set; then the front edit area's brush ghost
// follows the new brush. Returns the engine's result (0 = built).
int16_t build_brush_with_name(TbxHandle definition, bool with_name);
// Readies the current brush record: the variant's own colours, its method, and a new dab when a
// parameter that shapes the dab changed since the last build.
void build_current_variant(bool with_name);
