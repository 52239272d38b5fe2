#include "effects/working_colours_gradient.h"

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/colour_controls.h"
#include "commands/control_binding.h"
#include "effects/current_gradient.h"
#include "Framework/CStringSubstitution.h"

namespace {

void show_gradient_name() {
  unsigned char shown[256] = {};
  CStringSubstitution::Instance()->Substitute(current_gradient_name(), shown);
  set_bound_controls_text(kGradNameControl, shown, false);
  for (int16_t control : {kGradPreviewControl, kLinearGradControl, kFillPreviewControl})
    redraw_bound_controls(control, false);
}

}  // namespace

void refresh_two_point_gradient() {
  const GradientRecord* record = current_gradient().record.get();
  if (record && !record->working_colours) return;  // a stored gradient stays as it is
  use_default_gradient();
  get_indexed_pstring(current_gradient_name(), kTwoPointGradientNameList, kTwoPointGradientNameItem);
  show_gradient_name();
  current_gradient().record->changed = 1;
  show_gradient_name();
}
