// The shape box on processors with AVX-512: built with those instructions (this file alone).
#include "dabs/shape_box.h"

#include "dabs/shape_box_body.h"

namespace dabworks {

bool sixteen_lane_shape_box(double cx, double cy, double ex, double ey, const Rect& clip, ShapeBox& out) {
  return shape_box_of(cx, cy, ex, ey, clip, out);
}

}  // namespace dabworks
