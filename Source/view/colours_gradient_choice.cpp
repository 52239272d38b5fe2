#include "view/colours_gradient_choice.h"

#include <memory>

#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "effects/current_gradient.h"
#include "effects/working_colours_gradient.h"

void select_current_colors_gradient() {
  CurrentGradient& g = current_gradient();
  if (g.record && !g.record->working_colours) return;
  auto record = std::make_unique<GradientRecord>();
  record->angle = g.angle;
  record->colours[0] = current_colours().background;
  record->colours[1] = current_colours().current;
  record->changed = 1;
  record->working_colours = 1;
  g.record = std::move(record);
  for (int16_t control : {kGradNameControl, kGradPreviewControl, kLinearGradControl, kFillPreviewControl})
    redraw_bound_controls(control, false);
}
