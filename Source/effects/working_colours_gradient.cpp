#include "effects/working_colours_gradient.h"

#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "effects/current_gradient.h"

void refresh_current_colors_gradient() {
  GradientRecord* record = current_gradient().record.get();
  if (!record || !record->working_colours) return;
  record->colours[0] = current_colours().background;
  record->colours[1] = current_colours().current;
  record->changed = 1;
  for (int16_t control : {kGradNameControl, kGradPreviewControl, kLinearGradControl, kFillPreviewControl})
    redraw_bound_controls(control, false);
}
