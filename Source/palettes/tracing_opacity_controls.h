// The palette controls that show the tracing paper's opacity.
#pragma once

#include <cstdint>

// "CS Tracing Paper Opacity Update".
constexpr int16_t kTracingOpacityControl = 475;

// The controls take the truncated value of 9.5 - 10 x the tracing paper's opacity (0 fully
// opaque .. 9), without being redrawn now.
void sync_tracing_opacity_controls();
// That value for an opacity.
int16_t tracing_opacity_control_value(float opacity);
