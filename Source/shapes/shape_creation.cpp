/*
 * Builds shapes from point lists and puts them on a canvas. A new shape first takes the
 * prototype's paint and style, then its points, and only then enters the layer list, so a failed
 * allocation leaves canvas and undo untouched. Points are stored with a repeat of the first at the
 * end, which must be kept in step whenever point flags change.
 */
#include "shapes/shape_creation.h"

#include <cstring>
#include <new>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "shapes/default_shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kNewShapeOperation = 288;

}  // namespace

ShapeControlPoint corner_point(int32_t h, int32_t v) {
  ShapeControlPoint p;
  p.point_flags = POINT_CORNER;
  p.anchor[0] = p.out_control[0] = p.in_control_next[0] = h;
  p.anchor[1] = p.out_control[1] = p.in_control_next[1] = v;
  return p;
}

bool set_shape_points(shape* s, const std::vector<ShapeControlPoint>& points, bool open) {
  if (!s || points.empty()) return false;
  // One record more than the count is stored: a rectangle's 4 points take 5 records, with
  // point_count 4.
  const int32_t bytes = static_cast<int32_t>((points.size() + 1) * sizeof(ShapeControlPoint));
  TbxHandle block = tbx_alloc_handle(bytes);
  if (!block) return false;
  auto* stored = reinterpret_cast<ShapeControlPoint*>(*block);
  std::memcpy(stored, points.data(), points.size() * sizeof(ShapeControlPoint));
  stored[points.size()] = stored[0];
  // The old block is freed only once the new one is filled, so the early returns above leave the
  // shape as it was.
  if (s->points) tbx_free_handle(s->points);
  s->points = block;
  s->point_count = static_cast<int16_t>(points.size());
  // This needs the new block and point_count in place, since it rewrites the flags of each stored
  // record.
  set_shape_closed(s, !open);
  update_object_bounds(s);
  return true;
}

void set_shape_closed(shape* s, bool closed) {
  if (!s) return;
  s->flags = closed ? (s->flags & ~SHAPE_OPEN) : (s->flags | SHAPE_OPEN);
  if (!s->points || s->point_count <= 0) return;
  auto* stored = reinterpret_cast<ShapeControlPoint*>(*s->points);
  // A segment leaves every point but the last of an open contour.
  for (int16_t i = 0; i < s->point_count; ++i) {
    // With 3 points, an open shape marks records 0 and 1 but not 2; a closed one marks all three,
    // the last segment running back to the start.
    const bool leaves = closed || i + 1 < s->point_count;
    stored[i].point_flags = (stored[i].point_flags & ~kSegmentKindMask) | (leaves ? kSegmentLeaves : 0);
  }
  // The repeated first record sits at index point_count, beyond the loop, so its flags are brought
  // into line here.
  stored[s->point_count].point_flags = stored[0].point_flags;
}

shape* new_shape_from_defaults() {
  auto* s = new (std::nothrow) shape();
  if (!s) return nullptr;
  const shape& prototype = default_shape_template();
  // Only the fill, stroke and even-odd switches are taken; the open state is set later, with the
  // points.
  s->flags = prototype.flags & (SHAPE_FILL | SHAPE_STROKE | SHAPE_EVEN_ODD);
  s->fill_colour = prototype.fill_colour;
  s->stroke_colour = prototype.stroke_colour;
  s->stroke_width = prototype.stroke_width;
  std::memcpy(s->style_bytes, prototype.style_bytes, sizeof s->style_bytes);
  std::memcpy(s->style_values, prototype.style_values, sizeof s->style_values);
  s->paint_value = prototype.paint_value;
  return s;
}

shape* add_shape_to_canvas(canvas* c, const std::vector<ShapeControlPoint>& points, bool open) {
  if (!c || points.empty()) return nullptr;
  shape* s = new_shape_from_defaults();
  if (!s) return nullptr;
  if (!set_shape_points(s, points, open)) {
    release_cruiser(s);
    return nullptr;
  }
  s->tree_level = 1;
  // The insertion and its note lie between opening and ending the checkpoint, so that they belong
  // to one undo step.
  begin_layer_list_undo(kNewShapeOperation, c);
  c->append_child(s);
  note_layer_inserted_undo(s, nullptr, c);
  end_undo_checkpoint();
  c->set_current_layer(s);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
  return s;
}

std::vector<ShapeControlPoint> rectangle_points(const ShortRect& r) {
  // Whole units become 16.16 fixed point: a left edge of 3 gives 196608.
  const int32_t t = r.top * 65536, l = r.left * 65536, b = r.bottom * 65536, rt = r.right * 65536;
  std::vector<ShapeControlPoint> points{corner_point(l, t), corner_point(rt, t), corner_point(rt, b), corner_point(l, b)};
  // Straight sides: each point's second control lies on the next corner.
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo wraps the last corner, index 3, to index 0, which makes the fourth side straight
    // as well.
    const ShapeControlPoint& next = points[(i + 1) % points.size()];
    points[i].in_control_next[0] = next.anchor[0];
    points[i].in_control_next[1] = next.anchor[1];
  }
  return points;
}
