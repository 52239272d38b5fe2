// The one way shapes are visited: the shape, its control points one by one or its curves
// flattened, then each of its subpaths, with callbacks chosen by the walk's flags. The walk's
// running values are program-wide: no callback may start another walk.
#pragma once

#include <cstdint>

#include "shapes/segment_flattening.h"

class canvas;
class shape;
struct ShapeControlPoint;

// Walk flags.
constexpr uint16_t kWalkStopOnHit = 0x1;        // the first callback that answers nonzero ends the walk
constexpr uint16_t kWalkInvertResult = 0x2;     // the overall answer of walk_shape is inverted
constexpr uint16_t kWalkPoints = 0x4;           // per_point for every control point
constexpr uint16_t kWalkFlatten = 0x8;          // first_point, then flat_point for every flattened point
constexpr uint16_t kWalkDocumentCoords = 0x10;  // flat points are not mapped to the window
constexpr uint16_t kWalkNoSubpaths = 0x20;
constexpr uint16_t kWalkCloseOpen = 0x40;  // an open contour's walk ends back at its first anchor

struct ShapeWalker {
  uint16_t flags = 0;
  void (*on_enter)(shape* s) = nullptr;
  void (*after_subpath)(shape* subpath, shape* parent) = nullptr;
  void (*contour_start)(shape* s, ShapeControlPoint* first) = nullptr;
  int16_t (*contour_end)(shape* s) = nullptr;
  // The handles point into the records, so a callback may move them in place; incoming is the
  // previous point's in_control_next, null for the first point of an open contour.
  int16_t (*per_point)(ShapeControlPoint* point, int32_t* incoming, int32_t* anchor, int32_t* outgoing) = nullptr;
  int16_t (*first_point)(const FlatPoint& p, ShapeControlPoint* point) = nullptr;
  int16_t (*flat_point)(const FlatPoint& p, ShapeControlPoint* point) = nullptr;
  void (*on_leave)(shape* s) = nullptr;
  int32_t flatness = 0x10000;  // 16.16
  canvas* canvas_ptr = nullptr;  // maps document to window points
};

// Where the last walk stopped: the shape (null when it ran to its end), the control point whose
// segment gave the stopping flat point (0 for the first point, -1 for a per-point or contour-end
// stop) and that point's t.
struct WalkHit {
  shape* hit_shape = nullptr;
  int16_t index = -1;
  int32_t t = 0;
};
WalkHit& walk_hit();

// The offset translate_point_callback adds (16.16).
struct ShapeTranslateOffset {
  int32_t dx = 0;
  int32_t dy = 0;
};
ShapeTranslateOffset& shape_translate_offset();

// Every field cleared, the flags stored, the flatness 1.0 and the current canvas.
void init_shape_walker(ShapeWalker& walker, uint16_t flags);
// The shape and, unless kWalkNoSubpaths, its subpaths in list order: 0 or 1 (1 - inverted when
// a stop-on-hit walk stopped, else the inverted bit).
int16_t walk_shape(shape* s, ShapeWalker& walker);
// The shape's own contour: the value of the callback that stopped it, else 0.
int16_t walk_shape_points(shape* s, ShapeWalker& walker);
// As walk_shape, but the answers of the contour and its subpaths combine by the shape's fill
// rule (a point inside a contour and in an odd number of its holes is outside).
int16_t walk_shape_filled(shape* s, ShapeWalker& walker);

// A per_point callback: the incoming handle (when there is one), the anchor and the outgoing
// handle move by shape_translate_offset.
int16_t translate_point_callback(ShapeControlPoint* point, int32_t* incoming, int32_t* anchor, int32_t* outgoing);
// A contour_end callback: a closed contour's repeat record takes record 0 again.
int16_t repeat_first_point(shape* s);

// The names the outline procedures of the rasteriser (stroke outlines, crossing tests) know the
// walk by.
using ShapeWalkRecord = ShapeWalker;
inline void init_shape_walk(ShapeWalkRecord& walk, uint16_t flags) { init_shape_walker(walk, flags); }
inline int16_t shape_outline_walk(shape* s, ShapeWalkRecord& walk) { return walk_shape(s, walk); }
// The flattening blocks the walk needs, made once; false when they cannot be had.
inline bool prepare_outline_walk_buffers() { return alloc_flatten_buffers() != 0; }
