// The shape box on processors with AVX2: built with those instructions (this file alone), its
// floors and ceilings by the rounding instruction.
#include "dabs/shape_box.h"

#include "dabs/shape_box_body.h"

namespace dabworks {

bool wide_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out) {
  return shape_box_of(cx, cy, ex, ey, clip, out);
}

}  // namespace dabworks
