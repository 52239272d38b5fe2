/*
 * Keeps the current gradient in step with the background and current colours and updates the
 * controls that show it. A colour change refreshes a gradient whose count is
 * kGradientFollowsColours and leaves others alone. Choosing the two-point gradient first replaces
 * whatever does not qualify, then takes the same refresh path.
 */
#include "effects/working_colours_gradient.h"

#include "app/text/string_lists.h"
#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "Framework/CStringSubstitution.h"

void show_gradient_name() {
  unsigned char shown[256] = {};
  // Without a substitution instance the zeroed buffer is shown, giving an empty name.
  if (CStringSubstitution* strings = CStringSubstitution::Instance()) strings->Substitute(current_gradient_name(), shown);
  set_bound_controls_text(kGradNameControl, shown, false);
}

void show_current_gradient() {
  show_gradient_name();
  redraw_bound_controls(kGradPreviewControl, false);
  redraw_bound_controls(kLinearGradControl, false);
  redraw_bound_controls(kFillPreviewControl, false);
}

void refresh_current_colors_gradient() {
  GradientRecord* g = current_gradient_record();
  if (!g || g->count != kGradientFollowsColours) return;
  mark_gradient_ramp_stale();
  // The ramp takes the colours themselves; the stored pair is kept equal to them for libraries
  // and scripts that read the record.
  if (g->kind != kGradientControlPoints) {
    // Background first, current colour second: the same order new_two_point_gradient receives
    // them.
    gradient_colours(g)[0] = current_colours().background;
    gradient_colours(g)[1] = current_colours().current;
  }
  show_gradient_name();
  redraw_bound_controls(kGradPreviewControl, false);
  redraw_bound_controls(kLinearGradControl, true);
  redraw_bound_controls(kFillPreviewControl, false);
}

void gradients_follow_working_colours() {
  refresh_current_colors_gradient();
  // Runs even when the refresh returned early.
  gradient_stop_color_changed();
}

void refresh_two_point_gradient() {
  const GradientRecord* g = current_gradient_record();
  // A control-point gradient is replaced even if it follows the colours.
  if (!g || g->count != kGradientFollowsColours || g->kind == kGradientControlPoints) {
    TbxHandle h = new_two_point_gradient(current_colours().background, current_colours().current);
    // Leaving here keeps the old gradient and its name together.
    if (!h) return;
    GradientRecord* made = gradient_of(h);
    // Carries the geometry settings over to the new record.
    made->type = gradient_state().type;
    made->angle = gradient_state().angle;
    made->spirality = gradient_state().spirality;
    replace_current_gradient(h);
  }
  // Set before the refresh, which displays this name.
  get_indexed_pstring(current_gradient_name(), kTwoPointGradientNameList, kTwoPointGradientNameItem);
  refresh_current_colors_gradient();
}
