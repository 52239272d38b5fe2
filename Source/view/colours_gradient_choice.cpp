#include "view/colours_gradient_choice.h"

#include "effects/working_colours_gradient.h"

void select_current_colors_gradient() { refresh_two_point_gradient(); }
