// What the glyph builder asks of its contours: their bounds, area, orientation and nesting.
#include <cmath>
#include <utility>

#include "shapes/contours/CShape.h"
#include "shapes/contours/OutlineProcs.h"
#include "shapes/contours/crossing_test.h"
#include "shapes/contours/cshape_walk_procs.h"

void CShape::ComputeBounds() {
  BoundsRecord record;
  OutlineProcs procs;
  procs.flags = kOutlineFlatten;
  procs.before_shape = cshape_bounds_begin;
  procs.move_to = cshape_bounds_point;
  procs.line_to = cshape_bounds_point;
  procs.after_child = cshape_bounds_member;
  // WalkContour does not call before_shape, so this contour is made the measured one by hand; Walk
  // does it for the nested ones.
  cshape_bounds_begin(&record, this);
  WalkContour(procs, &record);
  for (CQueue* n = children.next; n != &children; n = n->next) {
    // Nested bounds are reset and refilled from the bare outlines. Walk unites deeper levels
    // through after_child, but it does not report its own starting contour, hence the explicit
    // union that follows.
    cshape_of(n)->Walk(procs, &record);
    cshape_bounds_member(&record, cshape_of(n), this);
  }
  if (!(flags & kCShapeStroked)) return;
  int32_t grow = stroke_width / 2;
  // For a stroke 4 wide, grow is 2 + 1 = 3, which takes in the corner of a square end, about 2.83
  // from the anchor.
  if ((flags & kCShapeOpen) && end_style() == kCShapeSquareEnds) grow += stroke_width / 4;
  int_rect_inset(bounds, -grow, -grow);
  // A value above 15 means a non-zero corner style, so mitre tips are added for corner style 0
  // alone.
  if (style[2] > 15) return;
  MiterBoundsRecord miter{this, nullptr};
  OutlineProcs corners;
  corners.flags = kOutlineSegments;
  corners.begin_contour = cshape_miter_begin;
  corners.segment = cshape_miter_corner;
  // The record keeps pointing at this contour, so nested corners also grow these bounds, by this
  // contour's stroke width and mitre limit.
  Walk(corners, &miter);
}

// A one-pixel square taken clockwise from its top left gives 0 for the top and the sides and -1 ×
// (1 + 1) = -2 for the bottom, so Area returns 1.
double CShape::SignedAreaSum() {
  if (!points || count <= 0) return 0;
  SignedAreaRecord record;
  record.reference_y = points[0].anchor.y;
  OutlineProcs procs;
  procs.flags = kOutlineFlatten | kOutlineNoChildren;
  procs.move_to = cshape_area_begin;
  procs.line_to = cshape_area_edge;
  WalkContour(procs, &record);
  return record.sum;
}

float CShape::Area() { return static_cast<float>(std::fabs(SignedAreaSum()) / 2); }

void CShape::Orient(int sense) {
  if (flags & kCShapeOpen) return;
  const int neg = SignedAreaSum() < 0 ? 1 : 0;
  // neg is 1 for a clockwise contour, so sense + neg is 1 when the direction already fits. A zero
  // area counts as anticlockwise.
  if (sense + neg != 1 && points && count >= 2) {
    for (int16_t i = 0; i < count / 2; ++i) std::swap(points[i], points[count - 1 - i]);
    // Each segment now runs the other way: it takes its controls from the point that started it
    // before, swapped.
    const FixedPoint first_c1 = points[0].first_control, first_c2 = points[0].second_control;
    // A, B, C is now C, B, A: C takes the swapped controls of B, which held the old segment from B
    // to C. The loop overwrites C's own controls, so they were saved for the last point.
    for (int16_t i = 0; i + 1 < count; ++i) {
      points[i].first_control = points[i + 1].second_control;
      points[i].second_control = points[i + 1].first_control;
    }
    points[count - 1].first_control = first_c2;
    points[count - 1].second_control = first_c1;
    points[count] = points[0];
  }
  for (CQueue* n = children.next; n != &children; n = n->next) cshape_of(n)->Orient(1 - sense);
}

bool CShape::IsInside(CShape& other) {
  if (!points || count <= 0) return true;
  CrossingTestRecord record;
  record.non_zero = !(other.flags & kCShapeEvenOdd);
  OutlineProcs procs;
  procs.flags = kOutlineStopOnResult | kOutlineInvert | kOutlineFlatten | kOutlineCloseOpen;
  procs.move_to = cshape_crossing_begin;
  procs.line_to = cshape_crossing_edge;
  procs.end_contour = cshape_crossing_result;
  for (int16_t i = 0; i < count; ++i) {
    record.test_point = points[i].anchor;
    // The end callback answers 1 for outside. Only anchors are tested, so a segment may still
    // bulge out of other.
    if (other.WalkContour(procs, &record)) return false;
    if (procs.flags & kOutlineNoChildren) continue;
    // Inverted, Walk answers 1 when the point is in this hole but not in an island nested in it.
    for (CQueue* n = other.children.next; n != &other.children; n = n->next)
      if (cshape_of(n)->Walk(procs, &record)) return false;
  }
  return true;
}
