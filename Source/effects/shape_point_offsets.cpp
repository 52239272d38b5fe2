#include "effects/shape_point_offsets.h"

#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

namespace {

void move(int32_t p[2], int32_t dh, int32_t dv) {
  p[0] += dh;
  p[1] += dv;
}

void offset_points(shape& s, int32_t dh, int32_t dv) {
  // The last record repeats the first and moves with the others.
  if (ShapeControlPoint* p = shape_points(s)) {
    for (int32_t i = 0; i <= s.point_count; ++i) {
      move(p[i].anchor, dh, dv);
      move(p[i].out_control, dh, dv);
      move(p[i].in_control_next, dh, dv);
    }
  }
  for (ListNode* n = s.members.next; n && n != &s.members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) offset_points(*sub, dh, dv);
}

}  // namespace

void offset_shape_points(cruiser* item, int32_t dh, int32_t dv) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  offset_points(*s, dh, dv);
  update_object_bounds(s);
}
