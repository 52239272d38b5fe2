/*
 * Drives visitors over contours and trees, and implements those for inside tests, signed area,
 * moving and bounds. A walk that is not cut short runs BeginNode, the node's contour, each child
 * followed by EndChild, then EndNode, so a parent's own points come before its children's. A
 * contour goes out as control points or as points from the shared flattener, which is fetched only
 * in the second case. An operation that stops a walk must not return -1, which the walkers read as
 * a missing flattener.
 */
#include "text/outlines/outline_visitors.h"

#include <cmath>
#include <cstdlib>

#include "text/outlines/outline_flattener.h"

namespace {

bool stops(const DTShapeProcs& v, int32_t result) { return result != 0 && (v.visit_flags & kVisitStop); }

FloatPoint* control2_or_null(OutlineRecord* r) { return r ? &r->control2 : nullptr; }

}  // namespace

int32_t walk_outline_contour(OutlineNode& node, DTShapeProcs& v) {
  v.stop_index = -1;
  v.stop_contour = nullptr;
  const int16_t n = node.record_count();
  if (n <= 0) {
    const int32_t end = v.EndContour(node);
    if (v.visit_flags & kVisitStop) v.stop_contour = &node;
    return (v.visit_flags & kVisitStop) ? end : 0;
  }
  const bool closed = !(node.flags & kOutlineOpen);
  const bool points = (v.visit_flags & kVisitPoints) != 0;
  OutlineRecord* records = node.records.data();
  OutlineFlattener* flattener = nullptr;
  if (points) {
    flattener = program_outline_flattener();
    if (!flattener) return -1;
    const int32_t r = v.MoveTo(records[0].anchor, records[0]);
    if (stops(v, r)) {
      v.stop_index = 0;
      v.stop_contour = &node;
      return r;
    }
  } else {
    v.BeginSegments(node, records);
  }
  // In a closed contour the last segment leads into record 0, so its second control is handed over
  // with record 0.
  OutlineRecord* previous = &records[n - 1];
  for (int16_t i = 0; i < n; ++i) {
    OutlineRecord& r = records[i];
    if (v.visit_flags & kVisitSegments) {
      const int32_t s = v.Segment(r, (i == 0 && !closed) ? nullptr : control2_or_null(previous), &r.anchor, &r.control1);
      if (stops(v, s)) {
        v.stop_contour = &node;
        return s;
      }
    } else if (points && (r.kind & kOutlineSegmentMask) == kOutlineSegment) {
      flattener->Flatten(r.anchor, r.control1, r.control2, records[i + 1].anchor, v.tolerance);
      const FloatPoint* flat = nullptr;
      const int16_t count = flattener->Points(&flat);
      for (int16_t k = 1; k < count; ++k) {
        const int32_t l = v.LineTo(flat[k], r);
        if (stops(v, l)) {
          v.stop_index = i;
          v.stop_contour = &node;
          return l;
        }
      }
    }
    previous = &r;
  }
  if (!closed && points && (v.visit_flags & kVisitCloseOpen)) v.LineTo(records[n].anchor, records[n]);
  const int32_t end = v.EndContour(node);
  if (v.visit_flags & kVisitStop) {
    v.stop_index = -1;
    v.stop_contour = &node;
    return end;
  }
  return 0;
}

int32_t walk_outline_node(OutlineNode& node, DTShapeProcs& v) {
  const int32_t base = (v.visit_flags & kVisitInvert) ? 1 : 0;
  v.BeginNode(node);
  int32_t r = walk_outline_contour(node, v);
  if (r == -1) return -1;
  if (stops(v, r)) return 1 - base;
  if (v.visit_flags & kVisitNoChildren) return base;
  for (auto& child : node.children) {
    r = walk_outline_node(*child, v);
    if (r == -1) return -1;
    // With kVisitInvert a child that ran to its end answers 1, and that stops its parent with 0;
    // this is how a point in a hole drops out of the contour around it.
    if (stops(v, r)) return 1 - base;
    v.EndChild(*child, node);
  }
  v.EndNode(node);
  return base;
}

int32_t CPtInsideProcs::MoveTo(FloatPoint p, OutlineRecord&) {
  crossings = 0;
  previous = p;
  return 0;
}

int32_t CPtInsideProcs::LineTo(FloatPoint p, OutlineRecord&) {
  const FloatPoint q = previous;
  previous = p;
  if (q.y == p.y) return 0;
  // a has the smaller y. The range counts b.y but not a.y, so a vertex shared by two edges counts
  // once: from (0, 10), the edge (5, 0) to (5, 10) is crossed and (5, 10) to (5, 20) is not.
  const FloatPoint a = q.y < p.y ? q : p, b = q.y < p.y ? p : q;
  const int16_t dir = q.y > p.y ? 1 : -1;
  const float x = test_point.x, y = test_point.y;
  int16_t value = 0;
  if ((x > a.x && x > b.x) || y < a.y || y > b.y) {
    value = 0;
  } else if (x < a.x && x < b.x) {
    value = y == a.y ? 0 : dir;
  } else {
    // Positive when the edge passes to the right of the point: with a = (0, 0), b = (10, 10) and
    // the point (2, 5) it is 80 - 50 = 30. On the edge it is 0 and nothing is counted.
    const double c = (static_cast<double>(x) - b.x) * (static_cast<double>(a.y) - b.y) -
                     (static_cast<double>(y) - b.y) * (static_cast<double>(a.x) - b.x);
    value = (c > 0 && y != a.y) ? dir : 0;
  }
  crossings = static_cast<int16_t>(crossings + (non_zero_rule ? value : std::abs(value)));
  return 0;
}

int32_t CPtInsideProcs::EndContour(OutlineNode&) {
  // Two loops run the same way round the point give 2: inside by the non-zero rule, outside by the
  // even-odd one.
  const bool outside = non_zero_rule ? crossings == 0 : (crossings % 2) == 0;
  crossings = 0;  // a contour without records crosses nothing
  return outside ? 1 : 0;
}

int32_t CBoundaryOrientationProcs::MoveTo(FloatPoint p, OutlineRecord&) {
  previous = p;
  return 0;
}

int32_t CBoundaryOrientationProcs::LineTo(FloatPoint p, OutlineRecord&) {
  // Twice the area between the edge and the line y = base_y. Around a closed contour the steps in
  // x cancel, so the base does not alter the sum and only keeps the factors small.
  area_sum += ((static_cast<double>(p.y) - base_y) + (static_cast<double>(previous.y) - base_y)) *
              (static_cast<double>(p.x) - previous.x);
  previous = p;
  return 0;
}

namespace {

void move_by(FloatPoint* p, FloatPoint v) {
  if (!p) return;
  p->x += v.x;
  p->y += v.y;
}

}  // namespace

// Each call finishes the record before and begins its own, so a record's second control moves one
// call later than its anchor, and no point moves twice.
int32_t CTranslateProcs::Segment(OutlineRecord&, FloatPoint* previous_control2, FloatPoint* anchor, FloatPoint* control1) {
  move_by(previous_control2, vector);
  move_by(anchor, vector);
  move_by(control1, vector);
  return 0;
}

int32_t CTranslateProcs::EndContour(OutlineNode& node) {
  const int16_t n = node.record_count();
  if (n <= 0) return 0;
  if (!(node.flags & kOutlineOpen)) {
    node.records[static_cast<size_t>(n)] = node.records[0];
    return 0;
  }
  // No segment hands over the last record's second control or the end record of an open
  // contour; they move here so the whole contour moves.
  move_by(&node.records[static_cast<size_t>(n - 1)].control2, vector);
  OutlineRecord& end = node.records[static_cast<size_t>(n)];
  for (FloatPoint* p : {&end.anchor, &end.control1, &end.control2}) move_by(p, vector);
  return 0;
}

int32_t CComputeBoundsProcs::BeginNode(OutlineNode& node) {
  // A node's points all arrive before its children's, so current need not be set back after a
  // child.
  current = &node;
  node.bounds = FloatRect::Empty();
  return 0;
}

int32_t CComputeBoundsProcs::EndChild(OutlineNode& child, OutlineNode& parent) {
  parent.bounds.Union(child.bounds);
  return 0;
}

int32_t CComputeBoundsProcs::LineTo(FloatPoint p, OutlineRecord&) {
  if (current) current->bounds.Include(p.x, p.y);
  return 0;
}

int32_t COutlineBoundsProcs::BeginSegments(OutlineNode& node, OutlineRecord* records) {
  const int16_t n = node.record_count();
  previous = n > 0 ? &records[n - 1] : nullptr;
  return 0;
}

int32_t COutlineBoundsProcs::Segment(OutlineRecord& r, FloatPoint* c, FloatPoint* a, FloatPoint* d) {
  OutlineRecord* before = previous;
  // Updated before the early return, so a record that adds no tip still serves as predecessor of
  // the next.
  previous = &r;
  if (!c || !d || !before || !(r.kind & kOutlineMitredJoin)) return 0;
  const auto same = [](FloatPoint p, FloatPoint q) { return p.x == q.x && p.y == q.y; };
  // A control lying on the anchor gives no direction, so the segment's other control is used.
  const FloatPoint from = same(*c, *a) ? before->control1 : *c;
  const FloatPoint to = same(*d, *a) ? r.control2 : *d;
  const double ux = static_cast<double>(a->x) - from.x, uy = static_cast<double>(a->y) - from.y;
  const double wx = static_cast<double>(to.x) - a->x, wy = static_cast<double>(to.y) - a->y;
  const double cross = wy * ux - wx * uy;
  if (cross == 0) return 0;
  const double lu = std::sqrt(ux * ux + uy * uy), lw = std::sqrt(wx * wx + wy * wy);
  // Minus the tangent of half the turning angle. sqrt(e * e + 1) is then the mitre's length over
  // the stroke width, above 1 for any real bend.
  const double e = (wx * ux + wy * uy - lw * lu) / cross;
  if (grown_node->miter_limit < std::sqrt(e * e + 1) || lu == 0) return 0;
  const double h = grown_node->stroke_width * 0.5 / lu;
  const double sign = e > 0 ? 1.0 : -1.0;
  // The sign picks the outer side of the turn. Going right and then down with width 2, e is -1 and
  // the tip lies at (a.x + 1, a.y - 1), which a limit of 1.42 admits.
  grown_node->bounds.Include(static_cast<float>(a->x + sign * h * (ux * e - uy)),
                             static_cast<float>(a->y + sign * h * (ux + uy * e)));
  return 0;
}
