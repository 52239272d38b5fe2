// What fills take their paint from and how strongly they lay it down, program-wide for the run:
// the Fill With source (0 the current colour, 1 the current gradient, 2 the clone source, 3 the
// current weave) and the fill opacity (0 to 1). Callers that want a particular fill store it here
// before they fill.
#pragma once

#include <cstdint>

constexpr int16_t kFillWithColour = 0;
constexpr int16_t kFillWithGradient = 1;
constexpr int16_t kFillWithCloneSource = 2;
constexpr int16_t kFillWithWeave = 3;

extern int16_t fill_with_setting;
extern double fill_opacity_setting;
