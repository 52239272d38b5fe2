#include "shapes/blend_correspondence.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/curve_hits.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "shapes/shape_walker.h"
#include "tbx_event.h"

namespace {

constexpr int32_t kMeasureFlatness = 0x1000;
constexpr double kSameFraction = 0.01;
constexpr int32_t kLeastSplit = 256;

std::vector<cruiser*> children_of(cruiser* item) {
  std::vector<cruiser*> out;
  if (auto* g = dynamic_cast<cruiser_group*>(item))
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) out.push_back(cruiser::from_link(n));
  return out;
}

std::vector<shape*> members_of(shape* s) {
  std::vector<shape*> out;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) out.push_back(sub);
  return out;
}

// The segment leaving point i ends at the next point, or at point 0 after the last one.
const ShapeControlPoint& segment_end(const shape& s, int16_t i) {
  const ShapeControlPoint* p = shape_points(s);
  return i + 1 < s.point_count ? p[i + 1] : p[0];
}

bool last_segment(const shape& s, int16_t i) {
  return i + 1 >= s.point_count || (segment_end(s, i).point_flags & kSegmentKindMask) == 0;
}

double segment_length(const shape& s, int16_t i) {
  const ShapeControlPoint* p = shape_points(s);
  if (!p || !alloc_flatten_buffers()) return 0;
  flatten_reset();
  flatten_segment_t(p[i].anchor, p[i].out_control, p[i].in_control_next, segment_end(s, i).anchor, kMeasureFlatness);
  const FlatPoint* f = flattened_points();
  const int16_t count = flatten_out.count;
  double length = 0;
  for (int16_t k = 1; f && k < count; ++k)
    length += std::hypot((f[k].x - f[k - 1].x) / 65536.0, (f[k].y - f[k - 1].y) / 65536.0);
  return length;
}

double total_length(shape& s) {
  const auto began = static_cast<uint8_t>(shape_begin_change(s));
  const ShapeControlPoint* p = shape_points(s);
  double total = 0;
  for (int16_t i = 0; p && i < s.point_count; ++i)
    if (p[i].point_flags & kSegmentKindMask) total += segment_length(s, i);
  shape_end_change(s, began);
  return total;
}

// Where one shape stands in the walk along its outline: the current segment, the fractions of
// the length at its start and end, and whether more segments follow.
struct Walk {
  shape* s;
  double total;
  int16_t i = 0;
  double start = 0, end = 0;
  bool more = false;
};

void first_segment(Walk& w) {
  w.i = 0;
  w.start = 0;
  if (!last_segment(*w.s, 0)) {
    w.end = segment_length(*w.s, 0) / w.total;
    w.more = true;
  } else {
    w.end = 1.0;
    w.more = false;
  }
}

void advance(Walk& w) {
  w.i = static_cast<int16_t>(w.i + 1);
  w.start = w.end;
  if (last_segment(*w.s, w.i)) {
    w.end = 1.0;
    w.more = false;
  } else {
    w.end += segment_length(*w.s, w.i) / w.total;
    w.more = true;
  }
}

// The current segment of w split at the fraction; its second half becomes current.
void split_at(Walk& w, double fraction) {
  int32_t t = static_cast<int32_t>(std::trunc((fraction - w.start) / (w.end - w.start) * 65536.0 + 0.5));
  if (t < kLeastSplit) t = kLeastSplit;
  split_shape_segment(w.s, w.i, t);
  w.i = static_cast<int16_t>(w.i + 1);
  w.start = fraction;
}

void match_shapes(shape* a, shape* b) {
  if (!shape_points(*a) || !shape_points(*b)) return;
  Walk wa{a, total_length(*a)}, wb{b, total_length(*b)};
  // An outline of no length gives no fractions: its points are left as they are.
  if (wa.total > 0 && wb.total > 0) {
    first_segment(wa);
    first_segment(wb);
    for (int guard = 0; guard < 4 * 32767 && (wa.more || wb.more); ++guard) {
      if (wa.more && wb.more && std::fabs(wa.end - wb.end) <= kSameFraction) {
        advance(wa);
        advance(wb);
      } else if (!wa.more || (wa.more && wb.more && wb.end <= wa.end)) {
        split_at(wa, wb.end);
        advance(wb);
      } else {
        split_at(wb, wa.end);
        advance(wa);
      }
      if (a->point_count >= 32000 || b->point_count >= 32000) break;
    }
  }
  const std::vector<shape*> sa = members_of(a), sb = members_of(b);
  for (size_t k = 0; k < sa.size() && k < sb.size(); ++k) match_shapes(sa[k], sb[k]);
}

bool horizontal_straight(const ShapeControlPoint& p, const ShapeControlPoint& next) {
  return p.out_control[0] == p.anchor[0] && p.out_control[1] == p.anchor[1] && p.in_control_next[0] == next.anchor[0] &&
         p.in_control_next[1] == next.anchor[1] && next.anchor[1] == p.anchor[1];
}

// The lowest outline point of the contour being walked (the first of equal ones): its vertical
// coordinate, the point whose segment holds it, its parameter on that segment, and record 0 of
// the contour, from which a record's index is told.
struct AlignStartState {
  int32_t lowest = 0;
  int16_t index = 0;
  int32_t t = 0;
  ShapeControlPoint* records = nullptr;
};
AlignStartState align_start;

int16_t align_start_contour_begin(const FlatPoint& p, ShapeControlPoint* first) {
  align_start = AlignStartState{p.y, 0, 0, first};
  return 0;
}

int16_t align_start_outline_point(const FlatPoint& p, ShapeControlPoint* point) {
  if (p.y > align_start.lowest && align_start.records) {
    align_start.lowest = p.y;
    align_start.t = p.t;
    align_start.index = static_cast<int16_t>(point - align_start.records);
  }
  return 0;
}

// The contour turns to start at the lowest point, or at the middle of a flat bottom edge that
// meets it. An open contour is left as it is: its ends are where it starts and stops.
int16_t align_start_contour_end(shape* s) {
  ShapeControlPoint* p = shape_points(*s);
  const bool walked = p && align_start.records == p;
  align_start.records = nullptr;
  const int16_t n = s->point_count;
  if (!walked || n < 2 || (s->flags & SHAPE_OPEN)) return 0;
  int16_t index = align_start.index;
  int32_t t = align_start.t;
  if (index < 0 || index >= n) return 0;
  const auto bracket = static_cast<uint8_t>(shape_begin_change(*s));
  if (t == 0) {
    const int16_t before = index == 0 ? static_cast<int16_t>(n - 1) : static_cast<int16_t>(index - 1);
    if (horizontal_straight(p[index], segment_end(*s, index))) {
      t = 0x8000;
    } else if (horizontal_straight(p[before], p[index])) {
      index = before;
      t = 0x8000;
    }
  }
  shape_end_change(*s, bracket);
  int16_t start = index;
  if (t > 0xFF00) {
    start = static_cast<int16_t>(index + 1);
  } else if (t > 0x100) {
    split_shape_segment(s, index, t);
    start = static_cast<int16_t>(index + 1);
  }
  const auto began = static_cast<uint8_t>(shape_begin_change(*s));
  p = shape_points(*s);
  const int16_t count = s->point_count;
  if (start >= count) start = 0;
  if (start != 0) {
    std::vector<ShapeControlPoint> front(p, p + start);
    std::memmove(p, p + start, static_cast<size_t>(count - start) * sizeof(ShapeControlPoint));
    std::memcpy(p + (count - start), front.data(), front.size() * sizeof(ShapeControlPoint));
  }
  p[count] = p[0];
  shape_end_change(*s, began);
  return 0;
}

// The walk visits the shape's own contour and then each subpath, so every contour of a compound
// shape turns on its own.
void align_shape(shape* s) {
  if ((s->flags & SHAPE_OPEN) || !alloc_flatten_buffers()) return;
  ShapeWalker walker;
  init_shape_walker(walker, kWalkFlatten | kWalkDocumentCoords);
  walker.flatness = kMeasureFlatness;
  walker.first_point = align_start_contour_begin;
  walker.flat_point = align_start_outline_point;
  walker.contour_end = align_start_contour_end;
  walk_shape(s, walker);
}

}  // namespace

void match_arc_length_points(cruiser* lower, cruiser* upper) {
  if (!lower || !upper) return;
  if (lower->kind == kind_group && upper->kind == kind_group) {
    const std::vector<cruiser*> a = children_of(lower), b = children_of(upper);
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) match_arc_length_points(a[k], b[k]);
    return;
  }
  auto* a = lower->kind == kind_shape ? dynamic_cast<shape*>(lower) : nullptr;
  auto* b = upper->kind == kind_shape ? dynamic_cast<shape*>(upper) : nullptr;
  if (a && b) match_shapes(a, b);
}

void align_item_starts(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    for (cruiser* member : children_of(item)) align_item_starts(member);
    return;
  }
  if (auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr) align_shape(s);
}
