#include "view/colours_gradient_choice.h"

#include "effects/current_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"

void select_current_colors_gradient() {
  // A gradient chosen from a library stays: a script's colours only feed the working colours'
  // gradient, and its recorded gradation has already chosen the gradient it painted with.
  const GradientRecord* g = current_gradient_record();
  if (g && (g->count != kGradientFollowsColours || g->kind == kGradientControlPoints)) return;
  refresh_two_point_gradient();
}
