// Which shape and which segment of its outline lie under a document point, and splitting one
// segment exactly at a parameter. Interface thread only (the hit state is program-wide).
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "shapes/segment_flattening.h"

class cruiser;
class shape;
struct ShapeControlPoint;

// Walker callbacks of the curve hit test: a flattened point near the target point (within 5
// screen pixels), or a long flattened step passing within 1 document pixel of it, is a hit; the
// hit's parameter along its segment is kept for the searches below.
int16_t segment_near_point(const FlatPoint& p, ShapeControlPoint* point);
void note_hit_contour(shape* s);
// True when the outline passes near the 16.16 document point; tolerance is the flattening's.
bool curve_hit_test(shape* s, const LongPoint& at, int32_t tolerance);

// A hit of the searches: the top-level shape walked, the segment's point index, the parameter t
// (16.16) and the contour (the shape or subpath) that holds the segment.
struct CurveSegmentHit {
  shape* item = nullptr;
  int16_t index = 0;
  int32_t t = 0;
  shape* contour = nullptr;
};
// The group's (or canvas's) items in list order, groups searched inside, hidden and locked
// shapes and shapes whose bounds (grown by 1.0) miss the point passed over; each contour of a
// shape on its own, the first hit wins.
bool find_curve_segment_at_point(cruiser* group, const LongPoint& at, int32_t precision, CurveSegmentHit* hit);

// The same search over the shape's filled outline (its contours walked as one), as the
// direct selection tells a shape under the pointer; the short form only answers whether.
bool find_curve_hit_in_group(cruiser* group, const LongPoint& at, int32_t tolerance, CurveSegmentHit* hit);
bool find_curve_hit_in_group(cruiser* group, const LongPoint& at, int32_t tolerance);

// One control point more in segment index, at parameter t (16.16): the new point is index + 1
// and the two halves draw exactly the old segment. Nothing changes without memory.
void split_shape_segment(shape* s, int16_t index, int32_t t);
