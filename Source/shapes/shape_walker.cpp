/*
 * Runs callbacks over a shape's contour and, by recursion, over its subpaths. walk_shape_points
 * handles one contour inside a begin/end change bracket, handing on either the records themselves
 * or flattened curve points; walk_shape and walk_shape_filled add the recursion and decide how the
 * answers combine. Callbacks must be set after init_shape_walker, which clears the whole walker.
 * walk_hit and shape_translate_offset are single static objects shared by all walks.
 */
#include "shapes/shape_walker.h"

#include <cstring>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"

namespace {

// The segment kind in bits 16-19 of a point's flags: 1 when a segment leaves the point.
bool segment_leaves(const ShapeControlPoint& p) { return ((p.point_flags >> 16) & 0xF) == 1; }

FlatPoint flat_point_of(const int32_t anchor[2], int32_t t, bool document, const canvas* c) {
  if (document || !c) return FlatPoint{anchor[0], anchor[1], t};
  const FixedPoint w = c->doc_fixed_to_window_fixed(FixedPoint{anchor[0], anchor[1]});
  return FlatPoint{w.x, w.y, t};
}

void mapped(const int32_t p[2], bool document, const canvas* c, int32_t out[2]) {
  const FlatPoint f = flat_point_of(p, 0, document, c);
  out[0] = f.x;
  out[1] = f.y;
}

template <typename Visit>
void for_each_subpath(shape* s, Visit visit) {
  // A null next means the list was never set up and counts as empty, like a ring that leads
  // straight back to its head. Members that are not shapes are skipped.
  for (ListNode* n = s->members.next; n && n != &s->members;) {
    ListNode* next = n->next;  // a visit may not unlink, but reading ahead costs nothing
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n)))
      if (!visit(sub)) return;
    n = next;
  }
}

}  // namespace

WalkHit& walk_hit() {
  static WalkHit hit;
  return hit;
}

ShapeTranslateOffset& shape_translate_offset() {
  static ShapeTranslateOffset offset;
  return offset;
}

void init_shape_walker(ShapeWalker& walker, uint16_t flags) {
  walker = ShapeWalker{};
  walker.flags = flags;
  walker.flatness = 0x10000;
  walker.canvas_ptr = current_canvas;
}

int16_t walk_shape_points(shape* s, ShapeWalker& w) {
  WalkHit& hit = walk_hit();
  hit = WalkHit{};
  if (!s) return 0;
  const bool closed = !(s->flags & SHAPE_OPEN);
  const bool stop = w.flags & kWalkStopOnHit;
  const bool document = w.flags & kWalkDocumentCoords;
  const canvas* c = w.canvas_ptr;
  ShapeControlPoint* p = shape_points(*s);
  const int16_t bracket = shape_begin_change(*s);
  // The returns inside the point loop and after first_point go through finish, so the change
  // bracket is closed with the value that begin gave.
  auto finish = [&](int16_t value) {
    shape_end_change(*s, static_cast<uint8_t>(bracket));
    return value;
  };
  if (p) {
    const int16_t n = s->point_count;
    if ((w.flags & kWalkFlatten) && w.first_point) {
      const int16_t v = w.first_point(flat_point_of(p[0].anchor, 0, document, c), &p[0]);
      if (stop && v) {
        hit = WalkHit{s, 0, 0};
        return finish(v);
      }
    } else if (w.contour_start) {
      w.contour_start(s, &p[0]);
    }
    for (int16_t i = 0; i < n; ++i) {
      ShapeControlPoint& cur = p[i];
      ShapeControlPoint& next = p[i + 1];  // the repeat record after the last point
      ShapeControlPoint& prev = p[i == 0 ? n - 1 : i - 1];
      if ((w.flags & kWalkPoints) && w.per_point) {
        int32_t* incoming = (i == 0 && !closed) ? nullptr : prev.in_control_next;
        const int16_t v = w.per_point(&cur, incoming, cur.anchor, cur.out_control);
        if (stop && v) {
          hit.hit_shape = s;
          return finish(v);
        }
      } else if ((w.flags & kWalkFlatten) && w.flat_point && segment_leaves(cur)) {
        int32_t p0[2], c1[2], c2[2], p3[2];
        // Mapping comes before flattening, so flatness is measured in the coordinates the callback
        // receives: window units, unless document is set or there is no canvas.
        mapped(cur.anchor, document, c, p0);
        mapped(cur.out_control, document, c, c1);
        mapped(cur.in_control_next, document, c, c2);
        mapped(next.anchor, document, c, p3);
        flatten_reset();
        flatten_segment_t(p0, c1, c2, p3, w.flatness);
        const FlatPoint* out = flattened_points();
        const int16_t count = flatten_out.count;
        // Entry 0 is the segment's start, already given by first_point or by the segment before,
        // so the loop begins at 1.
        for (int16_t k = 1; out && k < count; ++k) {
          const FlatPoint point = out[k];  // a callback may flatten again and overwrite the block
          const int16_t v = w.flat_point(point, &cur);
          if (stop && v) {
            hit = WalkHit{s, i, point.t};
            return finish(v);
          }
        }
      }
    }
    if (!closed && (w.flags & kWalkCloseOpen) && (w.flags & kWalkFlatten) && w.flat_point)
      w.flat_point(flat_point_of(p[n].anchor, 0x10000, document, c), &p[n]);
  }
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  // Called after the bracket is closed, as repeat_first_point, a contour_end callback, opens one
  // of its own.
  if (w.contour_end) {
    const int16_t v = w.contour_end(s);
    if (stop) {
      hit.hit_shape = s;
      hit.index = -1;
      return v;
    }
  }
  return 0;
}

int16_t walk_shape(shape* s, ShapeWalker& w) {
  const int16_t inverted = (w.flags & kWalkInvertResult) ? 1 : 0;
  if (!s) return inverted;
  const bool stop = w.flags & kWalkStopOnHit;
  if (w.on_enter) w.on_enter(s);
  // With kWalkInvertResult a stopped walk gives 1 - 1 = 0; without it, 1 - 0 = 1.
  if (walk_shape_points(s, w) && stop) return static_cast<int16_t>(1 - inverted);
  if (w.flags & kWalkNoSubpaths) return inverted;
  bool stopped = false;
  for_each_subpath(s, [&](shape* sub) {
    if (walk_shape(sub, w) && stop) {
      stopped = true;
      return false;
    }
    if (w.after_subpath) w.after_subpath(sub, s);
    return true;
  });
  if (stopped) return static_cast<int16_t>(1 - inverted);
  if (w.on_leave) w.on_leave(s);
  return inverted;
}

int16_t walk_shape_filled(shape* s, ShapeWalker& w) {
  const int16_t inverted = (w.flags & kWalkInvertResult) ? 1 : 0;
  if (!s) return inverted;
  const bool even_odd = s->flags & SHAPE_EVEN_ODD;
  if (w.on_enter) w.on_enter(s);
  const int16_t v = walk_shape_points(s, w);
  int16_t result = static_cast<int16_t>(inverted ^ v);
  const bool has_subpaths = s->members.next && s->members.next != &s->members;
  // A hit settles the answer here only when there are no subpaths; otherwise one of them may be a
  // hole that turns the hit into a miss.
  if (v && !has_subpaths && (w.flags & kWalkStopOnHit)) return static_cast<int16_t>(1 - inverted);
  if (w.flags & kWalkNoSubpaths) return result;
  const int16_t own = result;
  bool inside_hit = false, outside_hit = false;
  int16_t holes = 0;
  // Visits every subpath, as a later one can flip the answer. With own at 1, a first subpath hit
  // makes the even-odd result 1 ^ 1 = 0 and a second brings it back to 1; under the other rule
  // holes goes to 1, then 0, and only holes == 1 gives 0 below.
  for_each_subpath(s, [&](shape* sub) {
    if (walk_shape_filled(sub, w)) {
      if (own) {
        inside_hit = true;
        if (even_odd)
          result ^= 1;
        else
          holes ^= 1;
      } else {
        outside_hit = true;
        if (even_odd) result ^= 1;
      }
    }
    if (w.after_subpath) w.after_subpath(sub, s);
    return true;
  });
  if (w.on_leave) w.on_leave(s);
  if (even_odd) return result;
  if (inside_hit && holes == 1) return 0;
  if (outside_hit) return 1;
  return result;
}

int16_t translate_point_callback(ShapeControlPoint*, int32_t* incoming, int32_t* anchor, int32_t* outgoing) {
  const ShapeTranslateOffset& o = shape_translate_offset();
  // The incoming handle lives in the previous point's record, so a walk over a closed contour
  // moves each handle once. The repeat record is not visited and needs repeat_first_point
  // afterwards.
  for (int32_t* p : {incoming, anchor, outgoing})
    if (p) p[0] += o.dx, p[1] += o.dy;
  return 0;
}

int16_t repeat_first_point(shape* s) {
  if (!s || (s->flags & SHAPE_OPEN)) return 0;
  ShapeControlPoint* p = shape_points(*s);
  if (!p) return 0;
  const int16_t bracket = shape_begin_change(*s);
  // Needs room for point_count + 1 records: with 4 points, record 0 is copied to index 4, where
  // the walk reads the end of the last segment.
  std::memcpy(&p[s->point_count], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  return 0;
}
