/*
 * Measures shapes, refreshes the areas they cover and moves their points. Coordinates are 16.16;
 * the exact bounds come from walking the flattened outline and adding the stroke, and the
 * whole-pixel bounds are rounded outwards from them. The walker callbacks share variables at file
 * level that are set up just before a walk, so two walks of the same sort must not overlap.
 * Redrawing reads the stored exact bounds and does not recompute them, so after an edit
 * update_object_bounds has to run first.
 */
#include "shapes/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/values/long_rects.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "palettes/ThumbnailCache.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "shapes/shape_walker.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

LongRect bounds_of(const shape& s) {
  const ShapeBounds b = shape_exact_bounds(s);
  return LongRect{b.left, b.top, b.right, b.bottom};
}

void store_bounds(shape& s, const LongRect& r) { set_shape_exact_bounds(s, ShapeBounds{r.left, r.top, r.right, r.bottom}); }

void add_to_bounds(shape& s, int32_t h, int32_t v) {
  LongRect r = bounds_of(s);
  long_rect_add_point(LongPoint{h, v}, r);
  store_bounds(s, r);
}

// The walks' running values: the shape whose bounds grow, the shape whose mitre tips are added
// and the point before the one the mitre step looks at.
shape* bounds_target = nullptr;
shape* mitre_shape = nullptr;
const ShapeControlPoint* previous_point = nullptr;

// Each shape entered starts again from a reset box, so that extents from before an edit do not
// linger.
void enter_bounds(shape* s) {
  bounds_target = s;
  LongRect r;
  long_rect_reset(r);
  store_bounds(*s, r);
}

int16_t add_flat_point(const FlatPoint& p, ShapeControlPoint*) {
  add_to_bounds(*bounds_target, p.x, p.y);
  return 0;
}

// Runs when a subpath is done, so its finished box can widen the parent's.
void unite_subpath(shape* subpath, shape* parent) {
  LongRect r = bounds_of(*parent);
  long_rect_union(bounds_of(*subpath), r);
  store_bounds(*parent, r);
}

// The first point joins the closing segment, so its predecessor is the last point: with four
// points, corner 0 is judged against p[3].
void start_mitre_contour(shape* s, ShapeControlPoint*) {
  const ShapeControlPoint* p = shape_points(*s);
  previous_point = p ? &p[s->point_count - 1] : nullptr;
}

bool same(const int32_t a[2], const int32_t b[2]) { return a[0] == b[0] && a[1] == b[1]; }

// The tip of a mitre join at the point, added when the turn's mitre ratio is within the limit.
int16_t mitre_step(ShapeControlPoint* point, int32_t* incoming, int32_t* anchor, int32_t* outgoing) {
  const ShapeControlPoint* previous = previous_point;
  // Moved on before any early return, so that a point without a mitre still serves as the
  // predecessor of the next one.
  previous_point = point;
  if (!incoming || !outgoing || !previous) return 0;
  double ix, iy, ox, oy;
  auto from = [&](const int32_t* a, const int32_t* b, double& x, double& y) {
    x = (static_cast<double>(a[0]) - b[0]) / 65536.0;
    y = (static_cast<double>(a[1]) - b[1]) / 65536.0;
  };
  // A handle lying on its anchor gives no direction, so the handle at the far end of the segment
  // is used instead. A point not flagged as a corner counts only when both its own handles lie on
  // the anchor; otherwise it adds no tip.
  if (point->point_flags & POINT_CORNER) {
    from(anchor, same(incoming, anchor) ? previous->out_control : incoming, ix, iy);
    from(same(outgoing, anchor) ? point->in_control_next : outgoing, anchor, ox, oy);
  } else {
    if (!same(incoming, anchor) || !same(outgoing, anchor)) return 0;
    from(anchor, previous->out_control, ix, iy);
    from(point->in_control_next, anchor, ox, oy);
  }
  const double u = std::sqrt(ix * ix + iy * iy), t = std::sqrt(ox * ox + oy * oy);
  const double cross = ix * oy - iy * ox;
  // A zero cross product means the path goes straight on, doubles back or has no length on one
  // side; none of these gives a tip, and the division below needs a non-zero value.
  if (cross == 0 || u == 0) return 0;
  // v is minus the tangent of half the turning angle, and sqrt(v * v + 1) is the mitre length over
  // the stroke width. For a right angle from (1, 0) to (0, 1), cross is 1 and v is -1, so the
  // ratio is 92682, about 1.414 in 16.16.
  const double v = (ox * ix + oy * iy - t * u) / cross;
  const double ratio = std::trunc(std::sqrt(v * v + 1) * 65536.0 + 0.5);
  if (ratio > static_cast<int32_t>(shape_miter_limit(*mitre_shape))) return 0;
  // Half the stroke width, divided by u because ix and iy still carry the segment's length. In the
  // same right angle with a width of 4, b is 2 and the offset is about (-2, 2); v is negative, so
  // it is subtracted and the tip lands at about (+2, -2), on the outer side.
  const double b = static_cast<int32_t>(mitre_shape->stroke_width) / 65536.0 * 0.5 / u;
  const int32_t dx = static_cast<int32_t>(std::trunc((ix * v - iy) * b * 65536.0 + 0.5));
  const int32_t dy = static_cast<int32_t>(std::trunc((iy * v + ix) * b * 65536.0 + 0.5));
  if (v > 0)
    add_to_bounds(*mitre_shape, anchor[0] + dx, anchor[1] + dy);
  else
    add_to_bounds(*mitre_shape, anchor[0] - dx, anchor[1] - dy);
  return 0;
}

// Order matters here: first the bare outline with its subpaths, then the stroke's margin, then the
// mitre tips, and last the whole-pixel bounds taken from the result.
void bound_shape(shape& s) {
  ShapeWalker outline;
  init_shape_walker(outline, kWalkFlatten | kWalkDocumentCoords);
  outline.on_enter = enter_bounds;
  outline.first_point = add_flat_point;
  outline.flat_point = add_flat_point;
  outline.after_subpath = unite_subpath;
  walk_shape(&s, outline);
  bounds_target = nullptr;
  const ShapeControlPoint* p = shape_points(s);
  // A lone point has no segment to flatten, so its box is made from the anchor and the outgoing
  // handle.
  if (s.point_count == 1 && p) {
    const int16_t bracket = shape_begin_change(s);
    LongRect r;
    long_rect_reset(r);
    long_rect_add_point(LongPoint{p[0].anchor[0], p[0].anchor[1]}, r);
    long_rect_add_point(LongPoint{p[0].out_control[0], p[0].out_control[1]}, r);
    store_bounds(s, r);
    shape_end_change(s, static_cast<uint8_t>(bracket));
  }
  if (s.flags & SHAPE_STROKE) {
    int32_t grow = static_cast<int32_t>(s.stroke_width) / 2;
    // A projecting cap's corners lie farther out than half the width. For a width of 8 they are
    // about 5.66 away, and 4 + 2 = 6 covers them.
    if ((s.flags & SHAPE_OPEN) && shape_cap(s) == kProjectingCap) grow += grow / 2;
    LongRect r = bounds_of(s);
    r.left -= grow, r.top -= grow, r.right += grow, r.bottom += grow;
    store_bounds(s, r);
    // The tips are added after the margin, since they are already final positions and would
    // otherwise be pushed out a second time.
    if (shape_join(s) == kMitreJoin) {
      mitre_shape = &s;
      ShapeWalker corners;
      init_shape_walker(corners, kWalkPoints | kWalkDocumentCoords);
      corners.contour_start = start_mitre_contour;
      corners.per_point = mitre_step;
      walk_shape(&s, corners);
      mitre_shape = nullptr;
      previous_point = nullptr;
    }
  }
  const LongRect r = bounds_of(s);
  // Left and top round down, right and bottom round up, so a span from 10.25 to 20.25 becomes 10
  // to 21. The sum is made in 64 bits so that adding 0xFFFF cannot overflow.
  s.bounds = ShortRect{static_cast<int16_t>(r.top >> 16), static_cast<int16_t>(r.left >> 16),
                       static_cast<int16_t>((static_cast<int64_t>(r.bottom) + 0xFFFF) >> 16),
                       static_cast<int16_t>((static_cast<int64_t>(r.right) + 0xFFFF) >> 16)};
  s.origin_h = s.bounds.left;
  s.origin_v = s.bounds.top;
}

}  // namespace

// For a group this measures the shapes inside at any depth but does not set the group's own
// bounds; the duplicate code calls recompute_group_bounds for that.
void update_object_bounds(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* g = dynamic_cast<cruiser_group*>(item))
      for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) update_object_bounds(cruiser::from_link(n));
    return;
  }
  if (auto* s = dynamic_cast<shape*>(item)) bound_shape(*s);
}

namespace {

LongRect control_extent_rect;

int16_t add_handles_to_extent(ShapeControlPoint*, int32_t* incoming, int32_t* anchor, int32_t* outgoing) {
  // A point may come without one of its handles, passed as null, and that one is skipped.
  for (const int32_t* p : {incoming, anchor, outgoing})
    if (p) long_rect_add_point(LongPoint{p[0], p[1]}, control_extent_rect);
  return 0;
}

// The box of every anchor and handle of the shape and its subpaths: the control polygon, which
// holds the curves.
LongRect control_polygon_box(shape& s) {
  long_rect_reset(control_extent_rect);
  ShapeWalker w;
  init_shape_walker(w, kWalkPoints | kWalkDocumentCoords);
  w.per_point = add_handles_to_extent;
  walk_shape(&s, w);
  return control_extent_rect;
}

// Callers take an inverted box as one that holds nothing.
bool inverted(const LongRect& r) { return r.right < r.left || r.bottom < r.top; }

// The outline with its stroke and every handle that sticks out of it.
LongRect redraw_extent(shape& s) {
  LongRect r = bounds_of(s);
  const LongRect handles = control_polygon_box(s);
  // Without usable bounds the handles alone decide the area, and the result may itself be
  // inverted, which callers must test for.
  if (inverted(r)) return handles;
  if (!inverted(handles)) long_rect_union(handles, r);
  return r;
}

int16_t floor_pixel(int32_t v) { return static_cast<int16_t>(v >> 16); }
// Pairs with floor_pixel to round outwards: 1.5 gives 1 and 2, and -0.25 gives -1 and 0.
int16_t ceiling_pixel(int32_t v) { return static_cast<int16_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); }

// The document rectangle mapped to the window, its bounding box grown by 4 pixels.
template <typename Map>
ShortRect window_rect_of(const LongRect& r, Map map) {
  // All four corners are mapped, because under a map that turns the rectangle two opposite corners
  // would not bound it.
  const FixedPoint corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
  LongRect w;
  long_rect_reset(w);
  for (const FixedPoint& corner : corners) {
    const FixedPoint q = map(corner);
    long_rect_add_point(LongPoint{q.x, q.y}, w);
  }
  ShortRect out{floor_pixel(w.top), floor_pixel(w.left), ceiling_pixel(w.bottom), ceiling_pixel(w.right)};
  tbx_inset_rect(&out, -4, -4);
  return out;
}

void forget_thumbnails(canvas* c, shape* s) {
  if (c && c->thumbnails) {
    c->thumbnails->ForgetComposite();
    c->thumbnails->ForgetLayer(s);
  }
}

}  // namespace

// Gives the same box as shape_point_bounds, but also marks the shape changed and drops its
// thumbnails. For a null shape, out is left as it was.
void shape_control_extent(shape* s, LongRect& out) {
  if (!s) return;
  s->mark_changed(1);
  forget_thumbnails(current_canvas, s);
  out = control_polygon_box(*s);
}

LongRect shape_point_bounds(shape& s) { return control_polygon_box(s); }

// The result is true when there is nothing to show: not a shape, no extent, or an extent of a
// single position. Only on false has out been filled. A flat line, with width but no height, still
// counts as visible.
bool shape_window_bounds(const canvas& c, cruiser* item, ShortRect& out) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return true;
  const LongRect r = redraw_extent(*s);
  if (inverted(r) || (r.right == r.left && r.bottom == r.top)) return true;
  out = window_rect_of(r, [&c](FixedPoint p) { return c.doc_fixed_to_window_fixed(p); });
  return false;
}

void refresh_layer_object_view(shape* s) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !s) return;
  s->mark_changed(1);
  forget_thumbnails(c, s);
  const LongRect r = redraw_extent(*s);
  if (inverted(r)) return;
  // The window's area carries the 4-pixel margin; the document rectangle below covers the same
  // extent without it.
  area->InvalidateArea(window_rect_of(r, [area](FixedPoint p) { return area->DocFixedToWindowFixed(p); }));
  const ShortRect document{floor_pixel(r.top), floor_pixel(r.left), ceiling_pixel(r.bottom), ceiling_pixel(r.right)};
  update_canvas_rect(c, nullptr, &document, true, true);
}

void refresh_shape_bounds_and_view(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* g = dynamic_cast<cruiser_group*>(item)) for_each_layer_deep(g, refresh_shape_bounds_and_view);
    return;
  }
  if (item->kind != kind_shape) return;
  if (auto* s = dynamic_cast<shape*>(item)) {
    // Must precede the refresh, which reads the stored bounds to find the area to redraw.
    update_object_bounds(s);
    refresh_layer_object_view(s);
  }
}

// For callers whose bounds are already up to date: the same refresh without measuring again.
void refresh_shape_view_deep(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* g = dynamic_cast<cruiser_group*>(item)) for_each_layer_deep(g, refresh_shape_view_deep);
    return;
  }
  if (item->kind != kind_shape) return;
  if (auto* s = dynamic_cast<shape*>(item)) refresh_layer_object_view(s);
}

// Index 3 reads the slot that shape_miter_limit names. A null item or any other index gives 0.
int32_t shape_paint_value(const shape* item, int16_t index) {
  if (!item) return 0;
  switch (index) {
    case 0: return static_cast<int32_t>(item->fill_colour);
    case 1: return static_cast<int32_t>(item->stroke_colour);
    case 2: return static_cast<int32_t>(item->stroke_width);
    case 3: return static_cast<int32_t>(item->paint_value);
    default: return 0;
  }
}

// The visitor gets a pointer to each coordinate pair, horizontal first, and may change it in
// place. That is why the visits sit inside a change bracket and the bounds are measured
// afterwards.
void for_each_shape_in_object(cruiser* object, const std::function<void(int32_t* point)>& visit) {
  if (!object) return;
  if (object->kind == kind_group) {
    auto* g = dynamic_cast<cruiser_group*>(object);
    if (!g) return;
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) for_each_shape_in_object(cruiser::from_link(n), visit);
    return;
  }
  auto* s = object->kind == kind_shape ? dynamic_cast<shape*>(object) : nullptr;
  ShapeControlPoint* points = s ? shape_points(*s) : nullptr;
  if (!points) return;
  const uint8_t began = static_cast<uint8_t>(shape_begin_change(*s));
  for (int32_t i = 0; i < s->point_count; ++i) {
    visit(points[i].anchor);
    visit(points[i].out_control);
    visit(points[i].in_control_next);
  }
  // The visitor never sees the repeated first point, so it is copied again here to keep the
  // contour closed.
  points[s->point_count] = points[0];
  shape_end_change(*s, began);
  update_object_bounds(s);
}

// A Bezier segment lies within the hull of its four control points, so this box holds the curve
// without flattening it, though it may be larger than the curve.
void segment_control_box(const ShapeControlPoint& p, const ShapeControlPoint& next, LongRect& out) {
  const int32_t* corners[] = {p.anchor, p.out_control, p.in_control_next, next.anchor};
  out = LongRect{corners[0][0], corners[0][1], corners[0][0], corners[0][1]};
  for (const int32_t* c : corners) {
    out.left = std::min(out.left, c[0]);
    out.right = std::max(out.right, c[0]);
    out.top = std::min(out.top, c[1]);
    out.bottom = std::max(out.bottom, c[1]);
  }
}

void offset_shape(shape* s, const LongPoint& offset) {
  if (!s) return;
  // The callback takes no offset of its own; it is left in this shared value, which must be set
  // before the walk starts.
  shape_translate_offset() = ShapeTranslateOffset{offset.h, offset.v};
  ShapeWalker walker;
  init_shape_walker(walker, kWalkPoints);
  walker.per_point = translate_point_callback;
  walker.contour_end = repeat_first_point;
  walk_shape(s, walker);
  // Moving a shape does not alter its size, so the exact bounds are shifted and not measured
  // again. Elements 0 and 2 are top and bottom, 1 and 3 left and right.
  s->exact_bounds[0] += offset.v;
  s->exact_bounds[1] += offset.h;
  s->exact_bounds[2] += offset.v;
  s->exact_bounds[3] += offset.h;
}

namespace {

// Set before a walk over the selection, so that the first layer's rectangle replaces the one from
// the last walk and the later ones are united with it.
uint8_t selected_bounds_first = 0;
ShortRect selected_bounds_rect{};

}  // namespace

void add_to_selected_layers_bounds(cruiser* item) {
  if (!item) return;
  ShortRect r = item->bounds;
  // Shapes are read from their exact bounds, which offset_shape shifts directly, and rounded
  // outwards; other layers use their whole-pixel bounds.
  if (item->kind == kind_shape) {
    if (const auto* s = dynamic_cast<const shape*>(item))
      r = ShortRect{static_cast<int16_t>(s->exact_bounds[0] >> 16), static_cast<int16_t>(s->exact_bounds[1] >> 16),
                    static_cast<int16_t>((s->exact_bounds[2] + 0xFFFF) >> 16),
                    static_cast<int16_t>((s->exact_bounds[3] + 0xFFFF) >> 16)};
  }
  if (selected_bounds_first) {
    selected_bounds_first = 0;
    selected_bounds_rect = r;
  } else {
    tbx_union_rect(&selected_bounds_rect, &r, &selected_bounds_rect);
  }
}

ShortRect& selected_layers_bounds(ShortRect& out) {
  selected_bounds_first = 1;
  for_each_selected_layer(add_to_selected_layers_bounds);
  out = selected_bounds_rect;
  return out;
}
