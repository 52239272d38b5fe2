/*
 * Moves and reshapes friskets by running a point map over their coordinates. A map is a plain
 * function without parameters of its own, so its values go into the record from frisket_edit_state
 * before for_each_frisket_point walks the points and members, and must not change until the walk
 * ends. Most reshaping paths then recompute the bounds. The functions ending in _op wrap the same
 * steps for use on one frisket at a time.
 */
#include "selection/friskets/frisket_geometry.h"

#include <algorithm>

#include "app/values/long_rects.h"
#include "selection/friskets/frisket_edit_state.h"
#include "tbx_fixed.h"

FrisketEditState& frisket_edit_state() {
  static FrisketEditState state;
  return state;
}

namespace {

template <typename Fn>
void each_in(ListHead& list, Fn&& fn) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list;) {
    // The successor is read before the call, so the function may unlink the frisket it is given.
    ListNode* next = n->next;
    fn(Frisket::from_link(n));
    n = next;
  }
}

void map_own_points(Frisket* f, FrisketPointMap map) {
  if (f->last_point > 0 && !f->points.empty()) {
    // The value select_frisket returns has to go back to deselect_frisket, which pairs the two
    // calls round the loop.
    const bool held = select_frisket(f);
    // last_point is an index, so 4 means five points, whereas control_point_count below is already
    // a count. Both are limited to what is stored.
    const size_t count = std::min(static_cast<size_t>(f->last_point) + 1, f->points.size());
    for (size_t i = 0; i < count; ++i) map(f->points[i].h, f->points[i].v);
    deselect_frisket(f, held);
  }
  if (f->control_point_count > 0 && !f->control_points.empty()) {
    // Only the call that set the flag clears it again; if it was set on entry, it stays set.
    const bool held = !(f->flags & kFrisketRewritingControls);
    f->flags |= kFrisketRewritingControls;
    const size_t count = std::min(static_cast<size_t>(f->control_point_count), f->control_points.size());
    for (size_t i = 0; i < count; ++i) {
      FrisketControlPoint& c = f->control_points[i];
      // The three coordinate pairs of a control record go through the same map, so they keep their
      // relation to one another.
      map(c.x, c.y);
      map(c.c1x, c.c1y);
      map(c.c2x, c.c2y);
    }
    if (held) f->flags &= ~kFrisketRewritingControls;
  }
}

// Clears the automatic-outline bit, maps the points and recomputes the bounds.
void reshape(Frisket* f, FrisketPointMap map) {
  f->flags &= ~kFrisketAutoOutline;
  for_each_frisket_point(f, map);
  compute_frisket_bounds(f);
}

}  // namespace

void offset_point_map(int32_t& x, int32_t& y) {
  const FrisketEditState& s = frisket_edit_state();
  x += s.offset_delta.x;
  y += s.offset_delta.y;
}

void fit_point_map(int32_t& x, int32_t& y) {
  const FrisketEditState& s = frisket_edit_state();
  // With origin 10, factor 2.0 and destination 30, an x of 15 becomes (15 - 10) * 2 + 30 = 40.
  x = tbx_fixed_mul(x - s.fit_origin.x, s.fit_factors.x) + s.fit_destination.x;
  y = tbx_fixed_mul(y - s.fit_origin.y, s.fit_factors.y) + s.fit_destination.y;
}

void flip_point_map(int32_t& x, int32_t& y) {
  const FrisketEditState& s = frisket_edit_state();
  if (s.flip_horizontally)
    x = 2 * s.flip_axis - x;
  else
    y = 2 * s.flip_axis - y;
}

void transform_point_map(int32_t& x, int32_t& y) {
  const FrisketTransformMap& m = frisket_edit_state().transform_map;
  // Both distances are taken before x is overwritten, because y needs the old x as well.
  const int32_t dx = x - m.ox;
  const int32_t dy = y - m.oy;
  x = tbx_fixed_mul(dx, m.a) + tbx_fixed_mul(dy, m.b) + m.tx;
  y = tbx_fixed_mul(dx, m.c) + tbx_fixed_mul(dy, m.d) + m.ty;
}

namespace {

// Rounds a 16.16 value to a whole pixel: 0x28000 becomes 0x30000, 0x27FFF becomes 0x20000. The
// unsigned sum cannot cause signed overflow.
int32_t whole_pixel(int32_t v) { return static_cast<int32_t>((static_cast<uint32_t>(v) + 0x8000u) & 0xFFFF0000u); }

// The anchor stays where it is: with the anchor at 100 and a factor of 0.5, 140 becomes 120.
// Rounding touches only an axis that is scaled.
void scale(int32_t& x, int32_t& y, bool whole) {
  const FrisketScaleMap& m = frisket_edit_state().scale_map;
  if (m.scale_x) {
    x = m.ax + tbx_fixed_mul(x - m.ax, m.sx);
    if (whole) x = whole_pixel(x);
  }
  if (m.scale_y) {
    y = m.ay + tbx_fixed_mul(y - m.ay, m.sy);
    if (whole) y = whole_pixel(y);
  }
}

}  // namespace

void scale_point_map(int32_t& x, int32_t& y) { scale(x, y, false); }
void scale_whole_point_map(int32_t& x, int32_t& y) { scale(x, y, true); }

void rotate_point_map(int32_t& x, int32_t& y) {
  const FrisketRotateMap& m = frisket_edit_state().rotate_map;
  const int32_t dx = x - m.cx, dy = y - m.cy;
  // The centre stays fixed. With m11 = m22 = 0, m12 = -1 and m21 = 1, a point 10 to the right of
  // it lands 10 below it.
  x = m.cx + tbx_fixed_mul(dx, m.m11) + tbx_fixed_mul(dy, m.m12);
  y = m.cy + tbx_fixed_mul(dx, m.m21) + tbx_fixed_mul(dy, m.m22);
}

void skew_point_map(int32_t& x, int32_t& y) {
  const FrisketSkewMap& m = frisket_edit_state().skew_map;
  // One distance drives both shifts and is taken before either coordinate changes. Measured
  // vertically, a point 20 below the pivot with fx 0.5 moves 10 to the right.
  const int32_t d = m.by_horizontal ? x - m.px : y - m.py;
  x += tbx_fixed_mul(d, m.fx);
  y += tbx_fixed_mul(d, m.fy);
}

void for_each_frisket_point(Frisket* f, FrisketPointMap map) {
  if (!f || !map) return;
  // A group's own points are passed over, but the walk goes down into its members at any depth.
  if (!f->is_group) map_own_points(f, map);
  each_in(f->children, [map](Frisket* m) { for_each_frisket_point(m, map); });
}

void offset_frisket(Frisket* f, FixedPoint delta) {
  if (!f) return;
  frisket_edit_state().offset_delta = delta;
  for_each_frisket_point(f, offset_point_map);
  // A shift keeps the size, so the bounds move by the same delta without a recomputation.
  f->bounds.left += delta.x;
  f->bounds.right += delta.x;
  f->bounds.top += delta.y;
  f->bounds.bottom += delta.y;
}

void active_member_bounds(const ListHead& list, LongRect& out) {
  long_rect_reset(out);
  if (list_head_empty(list)) return;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      // The recursive call resets its output first, so it needs a rectangle of its own; handing it
      // out would lose what was gathered so far. A list without active friskets leaves out as
      // long_rect_reset set it.
      LongRect inner;
      active_member_bounds(f->children, inner);
      long_rect_union(inner, out);
    } else if (f->flags & kFrisketActive) {
      long_rect_union(f->bounds, out);
    }
  }
}

void offset_active_friskets(ListHead& list, FixedPoint delta) {
  each_in(list, [delta](Frisket* f) {
    if (f->is_group) {
      offset_active_friskets(f->children, delta);
      // After the members have moved, so the group takes their new bounds, and those of active
      // members only.
      active_member_bounds(f->children, f->bounds);
    } else if (f->flags & kFrisketActive) {
      offset_frisket(f, delta);
    }
  });
}

void fit_friskets(ListHead& list, FixedPoint origin, int32_t factor_x, int32_t factor_y, FixedPoint destination) {
  FrisketEditState& s = frisket_edit_state();
  s.fit_origin = origin;
  s.fit_factors = FixedPoint{factor_x, factor_y};
  s.fit_destination = destination;
  each_in(list, [](Frisket* f) {
    for_each_frisket_point(f, fit_point_map);
    compute_frisket_bounds(f);
  });
}

void scale_friskets(ListHead& list, FixedPoint origin, int32_t factor_x, int32_t factor_y) {
  // Using the origin as the destination too keeps that point fixed while the rest scales about it.
  fit_friskets(list, origin, factor_x, factor_y, origin);
}

void flip_friskets(ListHead& list, int32_t axis, bool horizontally) {
  FrisketEditState& s = frisket_edit_state();
  s.flip_axis = axis;
  s.flip_horizontally = horizontally ? 1 : 0;
  each_in(list, [](Frisket* f) { reshape(f, flip_point_map); });
}

// The caller fills transform_map beforehand; the bounds are not recomputed here.
void transform_friskets(ListHead& list) {
  each_in(list, [](Frisket* f) { for_each_frisket_point(f, transform_point_map); });
}

Frisket* offset_frisket_op(Frisket* f) {
  if (!f) return nullptr;
  f->flags &= ~kFrisketAutoOutline;
  // The delta must already be in the shared record; it is passed by value, so offset_frisket
  // storing it again changes nothing.
  offset_frisket(f, frisket_edit_state().offset_delta);
  compute_frisket_bounds(f);
  return nullptr;
}

Frisket* scale_frisket_op(Frisket* f) {
  if (f) reshape(f, scale_point_map);
  return nullptr;
}

Frisket* scale_frisket_whole_op(Frisket* f) {
  if (f) reshape(f, scale_whole_point_map);
  return nullptr;
}

Frisket* rotate_frisket_op(Frisket* f) {
  if (f) reshape(f, rotate_point_map);
  return nullptr;
}

Frisket* skew_frisket_op(Frisket* f) {
  if (f) reshape(f, skew_point_map);
  return nullptr;
}

Frisket* frisket_bounds_op(Frisket* f) {
  compute_frisket_bounds(f);
  return nullptr;
}

Frisket* orient_frisket_op(Frisket* f) {
  if (f) orient_frisket(f, 0);
  return nullptr;
}

// Adds to the box on each call, so the box must be reset before the first frisket of a new run.
Frisket* unite_into_transform_box_op(Frisket* f) {
  if (f) long_rect_union(f->bounds, frisket_edit_state().transform_box);
  return nullptr;
}

// The result is 1 whether or not the frisket qualified, so it tells a caller nothing about a
// match.
int closed_group_bounds_op(Frisket* f) {
  if (f && f->is_group && (f->flags & kFrisketMarked) && !f->is_open) compute_frisket_bounds(f);
  return 1;
}
