/*
 * Picks which build of the shared shape_box_of body a run form uses; plain_shape_box serves kPlain
 * and any value the switch does not name.
 */
#include "dabs/shape_box.h"

#include "dabs/shape_box_body.h"

namespace dabworks {

bool plain_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out) {
  return shape_box_of(cx, cy, ex, ey, clip, out);
}

ShapeBoxForm shape_box_form(RunForm form) {
  switch (form) {
    case RunForm::kWide16: return sixteen_lane_shape_box;
    case RunForm::kWide8: return wide_shape_box;
    case RunForm::kPlain: break;
  }
  return plain_shape_box;
}

}  // namespace dabworks
