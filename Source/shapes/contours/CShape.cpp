/*
 * Builds and frees a contour's point list and closes it for the walks. InitPoints or the first
 * append supplies a block, MoveTo and CurveTo add points through AppendPoint, and Close stores the
 * end of the last segment before it has the bounds computed. A failed allocation sets the
 * out-of-memory flag instead of returning an error, so callers must check the flag after building.
 */
#include "shapes/contours/CShape.h"

#include <cstring>

#include "shapes/raster/budget_memory.h"

namespace {

// The largest list asked for, 32,768 points with the closing copy, takes 32,768 × 40 = 1,310,720
// bytes, well within 32 bits.
int32_t point_bytes(int32_t n) { return n * static_cast<int32_t>(sizeof(ContourPoint)); }

ContourPoint straight_point(FixedPoint anchor, FixedPoint next) {
  ContourPoint p;
  p.kind_flags = kContourSegment;
  p.anchor = anchor;
  p.first_control = anchor;
  p.second_control = next;
  return p;
}

}  // namespace

CShape::CShape() = default;

CShape::~CShape() {
  // The loop ends because Unlink takes the child off the list. The child's destructor unlinks
  // again, which changes nothing on a node that already points at itself.
  while (!children.Empty()) {
    CQueue* child = children.next;
    child->Unlink();
    delete child;
  }
  if (points) budget_free(points);
  // The base destructor does not unlink, so without this the neighbours in a parent's list would
  // keep pointers to freed memory.
  Unlink();
}

void CShape::InitPoints() {
  // An earlier shortage survives a restart, and AppendPoint then still refuses points even when
  // the new block is obtained.
  flags &= kCShapeOutOfMemory;
  if (points) budget_free(points);
  count = 0;
  capacity = kCShapePointGrowth;
  points = static_cast<ContourPoint*>(budget_alloc(point_bytes(capacity)));
  if (!points) {
    capacity = 0;
    flags |= kCShapeOutOfMemory;
  }
}

// After Close the one spare slot holds the closing copy. A further append overwrites that copy and
// marks the contour open again, so Close must follow.
void CShape::AppendPoint(const ContourPoint& p) {
  if (flags & kCShapeOutOfMemory) return;
  if (count >= capacity) {
    // Count and capacity are 16-bit: a contour past 32,767 points is refused like any other
    // shortage.
    const int32_t grown = static_cast<int32_t>(capacity) + kCShapePointGrowth;
    // Growing from InitPoints in steps of 30, capacity reaches 32,760; the next step would be
    // 32,790, which does not fit.
    if (grown > INT16_MAX) {
      flags |= kCShapeOutOfMemory;
      return;
    }
    // The result is held apart from points, so a failure does not replace the list's address with
    // null.
    void* block = points ? budget_resize(points, point_bytes(grown)) : budget_alloc(point_bytes(grown));
    if (!block) {
      flags |= kCShapeOutOfMemory;
      return;
    }
    points = static_cast<ContourPoint*>(block);
    capacity = static_cast<int16_t>(grown);
  }
  points[count++] = p;
  flags |= kCShapeOpen;
}

void CShape::MoveTo(FixedPoint p) {
  ContourPoint point;
  point.anchor = point.first_control = point.second_control = p;
  AppendPoint(point);
}

void CShape::CurveTo(FixedPoint c1, FixedPoint c2, FixedPoint p3) {
  if (flags & kCShapeOutOfMemory) return;
  if (count > 0) {
    ContourPoint& last = points[count - 1];
    // A segment is stored in the point it leaves, so it is written before the new point is
    // appended. Bits outside the kind, such as the corner mark, are kept. With no point yet, c1
    // and c2 are dropped and p3 just starts the contour.
    last.kind_flags = (last.kind_flags & ~kContourKindMask) | kContourSegment;
    last.first_control = c1;
    last.second_control = c2;
  }
  MoveTo(p3);
}

void CShape::Close() {
  if ((flags & kCShapeOpen) && count > 0 && points) {
    flags &= ~kCShapeOpen;
    ContourPoint& last = points[count - 1];
    // With anchors A, B, C, A the count drops from 4 to 3 and the fourth slot becomes the closing
    // copy. With A, B, C the count stays 3 and C gets the segment back to A.
    if (last.anchor == points[0].anchor) {
      --count;
    } else {
      last.kind_flags = (last.kind_flags & ~kContourKindMask) | kContourSegment;
      last.second_control = points[0].anchor;
    }
    // The block ends up with exactly count + 1 slots: surplus growth is given back, and a full
    // list gains the slot for the copy.
    if (capacity != count + 1) {
      void* block = budget_resize(points, point_bytes(count + 1));
      if (!block) {
        flags |= kCShapeOutOfMemory;
        return;
      }
      points = static_cast<ContourPoint*>(block);
      capacity = static_cast<int16_t>(count + 1);
    }
    points[count] = points[0];
  }
  ComputeBounds();
}

void CShape::SetRect(const IntRect& r) {
  // The new block is obtained before the old one is freed, so a shortage leaves the previous
  // outline in place.
  auto* block = static_cast<ContourPoint*>(budget_alloc(point_bytes(5)));
  if (!block) {
    flags |= kCShapeOutOfMemory;
    return;
  }
  if (points) budget_free(points);
  points = block;
  const FixedPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) points[i] = straight_point(corners[i], corners[(i + 1) % 4]);
  points[4] = points[0];
  count = 4;
  capacity = 5;
  ComputeBounds();
}
