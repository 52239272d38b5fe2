#include "color/colour_controls.h"

#include "commands/control_binding.h"

void redraw_color_controls(bool, bool now) {
  redraw_bound_controls(kCurrentColorControl, now);
  redraw_bound_controls(kBackgroundColorControl, now);
}
