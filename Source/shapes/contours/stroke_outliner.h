// The outline of a shape's stroke: the area a round pen of the stroke width sweeps along the
// flattened centre line, with the shape's caps at the ends of open outlines and its joins at
// every corner. The outline is never stored as a path: each offset point goes at once to the
// consumer of the entry operation (a crossing count against one point, edges of the shared scan
// converter, or the point blocks of a frisket). One state serves the whole program, so these
// walks cannot nest.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "shapes/raster/int_rect.h"
#include "shapes/raster/scan_converter.h"
#include "tbx_basics.h"
#include "windows/view/FixedAffine.h"

class shape;
struct FlatPoint;
struct Frisket;
struct ShapeControlPoint;

constexpr int16_t kStrokeHitTest = 1;
constexpr int16_t kStrokeEdges = 2;
constexpr int16_t kStrokeBuildFrisket = 3;

// The side left of the direction of travel on screen, whose edges run with it, and the right one,
// whose edges run against it: the stroke's inside is right of every edge.
constexpr int kStrokePlus = 0;
constexpr int kStrokeMinus = 1;

struct StrokeSide {
  FixedPoint first;
  FixedPoint previous;  // mapped into the target in the edges mode
  int16_t emitted = 0;
  // The frisket mode's growing list of 8-byte points.
  TbxHandle block = nullptr;
  int16_t count = 0;
  int16_t capacity = 0;
};

struct StrokeOutlinerState {
  int16_t mode = 0;
  shape* target = nullptr;
  double pen_radius = 0;  // pixels
  double angle_step = 0;
  FixedAffine transform;  // edges: offset points into target pixels
  Frisket* result = nullptr;
  FixedPoint vertex;
  FixedPoint last_point;
  int16_t point_count = 0;
  FixedPoint first_segment_end;  // a closed outline's start vertex is joined at its end
  FixedPoint previous_direction, current_direction;
  int32_t previous_length = 0, current_length = 0;
  FixedPoint previous_offset, current_offset;
  double previous_angle = 0, current_angle = 0;
  StrokeSide sides[2];
  CScanConverterBase* converter = nullptr;  // edges: where they go
};
StrokeOutlinerState& stroke_outliner_state();

// The walk's move-to, line-to and end procedures; a result other than 0 stops a stopping walk.
int16_t stroke_begin_outline(const FlatPoint& p, ShapeControlPoint* point);
int16_t stroke_add_point(const FlatPoint& p, ShapeControlPoint* point);
int16_t stroke_end_outline(shape* s);
// One offset point on a side; 1 when the side's point block could not be had or grown.
int16_t stroke_emit(int32_t x, int32_t y, int side);

// The 16.16 document point lies inside the stroke's outline (by the shape's fill rule where the
// stroke overlaps itself). A shape with subpaths answers for the point in every contour's stroke.
bool point_in_stroke(FixedPoint point, shape& s);
// The stroke as a frisket of straight edges: one outline around an open stroke; for a closed one
// an outer outline with the inner ring as its hole. Of a shape with subpaths only the last
// contour's stroke is made. Null when nothing could be made; bounds are the caller's.
Frisket* stroke_to_frisket(shape& s);

// The stroke's outline as edges of the scan converter (the program's unless another is given),
// through the affine from document units into target pixels, relative to the clip's top-left
// corner; the caller has begun the converter and renders it afterwards.
void add_stroke_edges(shape& s, const FixedAffine& to_target, const IntRect& clip,
                      CScanConverterBase* converter = program_scan_converter);

// The pen polygons' side counts for a half width in pixels (8 to 100 sides).
int16_t stroke_pen_sides(double pen_radius, bool hit_test);
