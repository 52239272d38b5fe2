// The procedures that the contour analyses hand to CShape's walks: bounds, the room mitred
// corners of a stroke need, and the signed area that decides orientation. Each returns 0 to the
// walk; the records are the walks' contexts.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "shapes/raster/int_rect.h"

class CShape;
struct ContourPoint;

struct BoundsRecord {
  CShape* contour = nullptr;
};

struct MiterBoundsRecord {
  CShape* contour = nullptr;
  ContourPoint* previous = nullptr;
};

struct SignedAreaRecord {
  FixedPoint previous;
  int32_t reference_y = 0;
  double sum = 0;
};

// Before shape: the contour becomes the one measured, its bounds the empty start of a union.
void cshape_bounds_begin(void* record, CShape* contour);
// Move-to and line-to: the measured contour's bounds grow to the point.
int16_t cshape_bounds_point(void* record, FixedPoint p, ContourPoint* point);
// After child: the child's bounds united into the parent's.
void cshape_bounds_member(void* context, CShape* child, CShape* parent);

// Begin contour: the contour's last point is the one before the first.
void cshape_miter_begin(void* record, CShape* contour, ContourPoint* first);
// Segment: the tip of the mitred corner at the point grows the record's contour's bounds when
// the mitre stays within the contour's limit.
int16_t cshape_miter_corner(void* record, ContourPoint* point, const FixedPoint* incoming, const FixedPoint* anchor,
                            const FixedPoint* outgoing);

int16_t cshape_area_begin(void* record, FixedPoint p, ContourPoint* point);
// Adds the edge's share of twice the area between the outline and the reference line.
int16_t cshape_area_edge(void* record, FixedPoint p, ContourPoint* point);

// The smallest rectangle holding the point's anchor, its two controls and the next anchor.
void segment_control_bounds(const ContourPoint& point, const ContourPoint& next, IntRect& result);
// The same for four points already mapped (the rendering maps before it bounds).
void segment_control_bounds(FixedPoint p0, FixedPoint p1, FixedPoint p2, FixedPoint p3, IntRect& result);

// The bounds grown to take in the point.
void contour_bounds_add(IntRect& into, FixedPoint p);
