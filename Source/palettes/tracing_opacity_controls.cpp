/*
 * Pushes the tracing paper's opacity into its bound controls as a reversed step; opacity 1 gives
 * -0.5, truncated to 0.
 */
#include "palettes/tracing_opacity_controls.h"

#include "commands/control_binding.h"
#include "paint/clone_points.h"

int16_t tracing_opacity_control_value(float opacity) { return static_cast<int16_t>(9.5f - 10.0f * opacity); }

void sync_tracing_opacity_controls() {
  set_bound_controls_short(kTracingOpacityControl, tracing_opacity_control_value(tracing_paper_opacity), false);
}
