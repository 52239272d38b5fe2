/*
 * Converts an outline node and, by recursion, the contours inside it into shape objects whose
 * points have gone through the mapper. Widths, opacities and coordinates become fixed point, and
 * the points are written between shape_begin_change and shape_end_change. The children are linked
 * in as members before the contours are oriented and the bounds updated.
 */
#include "text/outlines/outline_shapes.h"

#include "document/tree/ListNode.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/outlines/outline_tree.h"

namespace {

int32_t to_fixed(float v) { return static_cast<int32_t>(static_cast<double>(v) * 65536.0 + 0.5); }

uint16_t to_opacity(float v) {
  // 1.0 times 65536 would wrap to 0 in 16 bits, so it gets the largest value instead; 0.5 gives
  // 32768.
  if (v == 1.0f) return 0xFFFF;
  return static_cast<uint16_t>(static_cast<int32_t>(static_cast<double>(v) * 65536.0 + 0.5));
}

}  // namespace

shape* outline_to_shape(const OutlineNode& node, const GlyphOffsetMapper& mapper) {
  shape* s = create_shape_object();
  if (!s) return nullptr;
  const int16_t n = node.record_count();
  s->points = tbx_alloc_handle(static_cast<int32_t>((n + 1) * sizeof(ShapeControlPoint)));
  if (!s->points || node.records.empty()) {
    release_cruiser(s);
    return nullptr;
  }
  s->point_count = n;
  s->flags = node.flags;
  shape_cap_join(*s) = node.cap_join;
  s->fill_colour = node.fill_colour;
  s->stroke_colour = node.stroke_colour;
  s->stroke_width = static_cast<uint32_t>(to_fixed(node.stroke_width));
  shape_miter_limit(*s) = static_cast<uint32_t>(to_fixed(node.miter_limit));
  set_shape_fill_opacity(*s, to_opacity(node.fill_opacity));
  set_shape_stroke_opacity(*s, to_opacity(node.stroke_opacity));
  const int16_t bracket = shape_begin_change(*s);
  auto* points = reinterpret_cast<ShapeControlPoint*>(*s->points);
  // Record n is included because it holds the last segment's end anchor; the handle has room for n
  // + 1 points.
  for (int16_t i = 0; i <= n; ++i) {
    OutlineRecord mapped;
    mapper.MapSegment(node.records[static_cast<size_t>(i)], &mapped);
    ShapeControlPoint& p = points[i];
    p = ShapeControlPoint{};
    p.point_flags = mapped.kind;
    p.anchor[0] = to_fixed(mapped.anchor.x);
    p.anchor[1] = to_fixed(mapped.anchor.y);
    p.out_control[0] = to_fixed(mapped.control1.x);
    p.out_control[1] = to_fixed(mapped.control1.y);
    p.in_control_next[0] = to_fixed(mapped.control2.x);
    p.in_control_next[1] = to_fixed(mapped.control2.y);
  }
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  // Prepending reverses the order: children A, B end up as B, A. A child that cannot be built is
  // left out and the shape is kept.
  for (const auto& child : node.children)
    if (shape* hole = outline_to_shape(*child, mapper)) list_prepend(s->members, hole->link);
  orient_shape_contours(s, 1);
  update_object_bounds(s);
  return s;
}
