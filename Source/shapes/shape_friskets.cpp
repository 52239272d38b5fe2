#include "shapes/shape_friskets.h"

#include <cstring>
#include <new>

#include "document/tree/shape.h"
#include "effects/paths/path_outlines.h"
#include "files/text_truncation.h"
#include "selection/frisket.h"
#include "selection/friskets/stroke_outline_frisket.h"
#include "shapes/contours/stroke_outliner.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "shapes/shape_rendering.h"

namespace {

// The first seven words of a point record: its flags, anchor and both controls.
FrisketControlPoint control_of(const ShapeControlPoint& p) {
  return FrisketControlPoint{static_cast<int32_t>(p.point_flags), p.anchor[0],      p.anchor[1],
                             p.out_control[0],                   p.out_control[1], p.in_control_next[0],
                             p.in_control_next[1]};
}

// level: 1 for a frisket of the picture's list, one more for each depth of members.
Frisket* fill_frisket(shape& s, int16_t level) {
  const ShapeControlPoint* p = shape_points(s);
  if (!p) return nullptr;
  Frisket* f = new_shape_frisket(s, level);
  if (!f) return nullptr;
  f->flags = kShapeFrisketFlags | ((s.flags & SHAPE_EVEN_ODD) ? 0 : kFrisketWinding);
  f->flags |= kFrisketRewritingControls;
  const int16_t bracket = shape_begin_change(s);
  try {
    f->control_points.resize(static_cast<size_t>(s.point_count) + 1);
  } catch (const std::bad_alloc&) {
    shape_end_change(s, static_cast<uint8_t>(bracket));
    delete f;
    return nullptr;
  }
  for (int16_t i = 0; i < s.point_count; ++i) f->control_points[static_cast<size_t>(i)] = control_of(p[i]);
  f->control_points[static_cast<size_t>(s.point_count)] = f->control_points[0];
  f->control_point_count = s.point_count;
  shape_end_change(s, static_cast<uint8_t>(bracket));
  f->flags &= ~kFrisketRewritingControls;
  if (!flatten_path_outlines(f)) {
    free_frisket(f);
    return nullptr;
  }
  bool holes = false;
  for (ListNode* n = s.members.next; n && n != &s.members; n = n->next) {
    auto* sub = dynamic_cast<shape*>(cruiser::from_link(n));
    if (!sub) continue;
    Frisket* child = fill_frisket(*sub, static_cast<int16_t>(level + 1));
    if (!child) {
      free_frisket(f);
      return nullptr;
    }
    list_append(f->children, child->link);
    holes = true;
  }
  if (holes) orient_frisket(f, 0);
  compute_frisket_bounds(f);
  return f;
}

}  // namespace

Frisket* new_shape_frisket(const shape& s, int16_t level) {
  auto* f = new (std::nothrow) Frisket;
  if (!f) return nullptr;
  // The path takes the name as shape records keep it: whole characters only, so that an
  // accented letter at the cut does not become a broken byte in the path's name.
  const size_t name = cut_at_character(s.name, kShapeRecordNameBytes);
  f->name[0] = static_cast<unsigned char>(name);
  std::memcpy(f->name + 1, s.name.data(), name);
  f->group_level = level;
  return f;
}

Frisket* shape_to_frisket(shape* s, int16_t pass) {
  if (!s) return nullptr;
  if (pass == kStrokePass) {
    if (static_cast<int32_t>(s->stroke_width) <= 0 || !shape_points(*s)) return nullptr;
    // The outliner hands back the stroke of one contour only; a compound shape's contours are
    // united from the rings of every one.
    if (s->members.next && s->members.next != &s->members) return stroke_outline_frisket(s);
    Frisket* f = stroke_to_frisket(*s);
    if (f) compute_frisket_bounds(f);
    return f;
  }
  return fill_frisket(*s, 1);
}
