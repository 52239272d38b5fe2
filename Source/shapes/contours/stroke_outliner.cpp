/*
 * Walks a shape's flattened centre line and produces the two offset sides of its stroke, point by
 * point. Each entry operation sets the mode and pen in the one shared state and starts
 * shape_outline_walk, which calls back the begin, add and end procedures. These turn segments into
 * caps and joins, whose points go through stroke_emit to the mode's consumer: a crossing count,
 * scan converter edges or point blocks. A corner can be joined only when the segment after it is
 * known, so output runs one point behind the walk.
 */
#include "shapes/contours/stroke_outliner.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <utility>

#include "app/dialogs/alerts.h"
#include "document/tree/shape.h"
#include "selection/frisket.h"
#include "shapes/contours/crossing_test.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_friskets.h"
#include "shapes/shape_walker.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kUnit = 1.0 / 65536.0;
constexpr int16_t kBlockGrowth = 50;
// The blocks are read and written as arrays of FrisketPoint, so this must equal that type's size.
constexpr int32_t kPointBytes = 8;
// Offset points of the rendered and selected strokes lie within a quarter pixel; a hit test
// needs no finer than a pixel.
constexpr int32_t kFineFlatness = 0x4000;
constexpr int32_t kHitFlatness = 0x10000;
constexpr uint32_t kStrokeFrisketFlags = 0x2802;
constexpr uint32_t kStrokeHoleFlags = 0x2800;

// Half is added and the result truncated toward zero: not symmetric for negative values, which
// is how every offset point has always been placed.
int32_t half_up(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

FixedPoint add(FixedPoint a, FixedPoint b) { return FixedPoint{a.x + b.x, a.y + b.y}; }
FixedPoint sub(FixedPoint a, FixedPoint b) { return FixedPoint{a.x - b.x, a.y - b.y}; }
FixedPoint neg(FixedPoint a) { return FixedPoint{-a.x, -a.y}; }
// The offset vector a quarter turn round: from the centre line to the plus side.
FixedPoint quarter(FixedPoint n) { return FixedPoint{n.y, -n.x}; }

void add_fixed_edge(StrokeOutlinerState& st, FixedPoint from, FixedPoint to) {
  if (st.converter) st.converter->AddFixedEdge(from.x, from.y, to.x, to.y);
}

// The result is dropped, so a failed allocation does not stop the walk; the finishing functions
// find the null block instead.
void emit(FixedPoint p, int side) { stroke_emit(p.x, p.y, side); }

uint8_t cap_of(const StrokeOutlinerState& st) { return shape_cap(*st.target); }
uint8_t join_of(const StrokeOutlinerState& st) { return shape_join(*st.target); }

void set_up_pen(StrokeOutlinerState& st, int16_t mode, shape& s, bool hit_test) {
  st.mode = mode;
  st.target = &s;
  st.pen_radius = (static_cast<int32_t>(s.stroke_width) / 2) * kUnit;
  st.angle_step = 2 * kPi / stroke_pen_sides(st.pen_radius, hit_test);
}

ShapeWalkRecord stroke_walk(uint16_t flags, int32_t flatness) {
  ShapeWalkRecord w;
  init_shape_walk(w, flags);
  w.flatness = flatness;
  w.first_point = stroke_begin_outline;
  w.flat_point = stroke_add_point;
  w.contour_end = stroke_end_outline;
  return w;
}

// Rounds to the nearest whole number of steps, so a half turn with a 16-sided pen gets 8. The
// minimum of 1 keeps the callers from dividing by zero and leaves just the two end points of the
// arc.
int16_t arc_steps(double span, double step) {
  auto k = static_cast<int16_t>(static_cast<int64_t>(span / step + 0.5));
  return k <= 0 ? int16_t{1} : k;
}

FixedPoint on_pen(const StrokeOutlinerState& st, FixedPoint v, double theta) {
  return FixedPoint{v.x + half_up(st.pen_radius * std::cos(theta)), v.y + half_up(st.pen_radius * std::sin(theta))};
}

// The round join or cap on the plus side, turning from the previous offset to the current one.
void stroke_arc_plus(StrokeOutlinerState& st) {
  // The previous angle is brought to within one turn below the current one, so the arc runs the
  // short way past the wrap of atan2: from 170 to -170 degrees, 170 becomes -190 and the span is
  // 20. The plus offset lies a quarter turn below the direction, hence the pi / 2. The end points
  // use the stored offsets rather than cosines, so they match the straight sides exactly.
  const FixedPoint v = st.vertex;
  emit(add(v, quarter(st.previous_offset)), kStrokePlus);
  double a = st.previous_angle + 2 * kPi;
  while (a > st.current_angle) a -= 2 * kPi;
  st.previous_angle = a;
  const double span = st.current_angle - a;
  const int16_t k = arc_steps(span, st.angle_step);
  const double d = span / k;
  double theta = a - kPi / 2 + d;
  for (int16_t i = 1; i < k; ++i, theta += d) emit(on_pen(st, v, theta), kStrokePlus);
  emit(add(v, quarter(st.current_offset)), kStrokePlus);
}

// The mirror of stroke_arc_plus: the previous angle is brought to or above the current one and
// theta falls. The caps use it too, with angles set half a turn apart.
void stroke_arc_minus(StrokeOutlinerState& st) {
  const FixedPoint v = st.vertex;
  emit(sub(v, quarter(st.previous_offset)), kStrokeMinus);
  double a = st.previous_angle - 2 * kPi;
  while (a < st.current_angle) a += 2 * kPi;
  st.previous_angle = a;
  const double span = a - st.current_angle;
  const int16_t k = arc_steps(span, st.angle_step);
  const double d = span / k;
  double theta = a + kPi / 2 - d;
  for (int16_t i = 1; i < k; ++i, theta -= d) emit(on_pen(st, v, theta), kStrokeMinus);
  emit(sub(v, quarter(st.current_offset)), kStrokeMinus);
}

// Both sides begin at the same point, vertex + m, and the minus side alone goes round the cap.
// finish_open_frisket relies on this to close its ring. A projecting cap first moves the vertex
// back by one pen radius, the length of current_offset.
void start_cap(StrokeOutlinerState& st) {
  const uint8_t cap = cap_of(st);
  const FixedPoint m = quarter(st.current_offset);
  if (cap == kProjectingCap) st.vertex = sub(st.vertex, st.current_offset);
  emit(add(st.vertex, m), kStrokePlus);
  if (cap == 1) {
    st.previous_angle = st.current_angle + kPi;
    st.previous_offset = neg(st.current_offset);
    stroke_arc_minus(st);
  } else {
    emit(add(st.vertex, m), kStrokeMinus);
    emit(sub(st.vertex, m), kStrokeMinus);
  }
}

void join(StrokeOutlinerState& st) {
  const FixedPoint v = st.vertex;
  const FixedPoint mp = quarter(st.previous_offset), mc = quarter(st.current_offset);
  const double dpx = st.previous_direction.x * kUnit, dpy = st.previous_direction.y * kUnit;
  const double dcx = st.current_direction.x * kUnit, dcy = st.current_direction.y * kUnit;
  const double cross = dpx * dcy - dpy * dcx;
  // Parallel directions have no single crossing point of their offset lines, and t would divide by
  // zero, so each side gets one plain offset point.
  if (cross == 0) {
    emit(sub(v, mc), kStrokeMinus);
    emit(add(v, mc), kStrokePlus);
    return;
  }
  // -tan of half the turn: positive when the minus side is the outer one.
  const double t = (dpx * dcx + dpy * dcy - (st.previous_length * kUnit) * (st.current_length * kUnit)) / cross;
  const double npx = st.previous_offset.x * kUnit, npy = st.previous_offset.y * kUnit;
  // v + j is where the minus side's offset lines cross, and v - j the same for the plus side.
  // Going right and then down on screen gives t = -1 and, for radius r, j = (-r, r): v - j is the
  // outer corner above and to the right, v + j the inner one.
  const FixedPoint j{half_up(npx * t - npy), half_up(npx + npy * t)};
  const uint8_t style = join_of(st);
  if (style == 1) {
    if (t > 0) {
      emit(sub(v, j), kStrokePlus);
      stroke_arc_minus(st);
    } else {
      emit(add(v, j), kStrokeMinus);
      stroke_arc_plus(st);
    }
    return;
  }
  // The root is the distance from the vertex to the outer corner in pen radii, about 1.414 for a
  // right angle, compared in 16.16. Beyond the limit the corner is cut off by a line between the
  // two plain offset points.
  const bool bevel = style == 2 || half_up(std::sqrt(t * t + 1)) > static_cast<int32_t>(shape_miter_limit(*st.target));
  if (t > 0) {
    if (bevel) {
      emit(sub(v, mp), kStrokeMinus);
      emit(sub(v, mc), kStrokeMinus);
    } else {
      emit(add(v, j), kStrokeMinus);
    }
    emit(sub(v, j), kStrokePlus);
  } else {
    if (bevel) {
      emit(add(v, mp), kStrokePlus);
      emit(add(v, mc), kStrokePlus);
    } else {
      emit(sub(v, j), kStrokePlus);
    }
    emit(add(v, j), kStrokeMinus);
  }
}

// The counterpart of start_cap: here both sides end at the same point, e + m for a round cap and
// vertex - m otherwise. The round cap reuses stroke_arc_minus by presenting the end as a half
// turn, which overwrites the current angle and offset, so nothing may be joined afterwards.
void end_cap(StrokeOutlinerState& st) {
  const FixedPoint e = st.last_point;
  const FixedPoint m = quarter(st.current_offset);
  const uint8_t cap = cap_of(st);
  if (cap == 1) {
    st.vertex = e;
    emit(add(e, m), kStrokePlus);
    st.previous_angle = st.current_angle;
    st.current_angle -= kPi;
    st.previous_offset = st.current_offset;
    st.current_offset = neg(st.current_offset);
    stroke_arc_minus(st);
    return;
  }
  st.vertex = cap == kProjectingCap ? add(e, st.current_offset) : e;
  emit(add(st.vertex, m), kStrokePlus);
  emit(sub(st.vertex, m), kStrokePlus);
  emit(sub(st.vertex, m), kStrokeMinus);
}

void free_side_blocks(StrokeOutlinerState& st) {
  for (StrokeSide& side : st.sides) {
    if (side.block) tbx_free_handle(side.block);
    side.block = nullptr;
  }
}

// The pointer is good only until the block is next resized, which may move it, so it is fetched
// again after a resize.
const FrisketPoint* side_points(const StrokeSide& side) { return reinterpret_cast<const FrisketPoint*>(*side.block); }

// A frisket of the block's first count + 1 points (the last repeats the first).
Frisket* ring_frisket(const StrokeSide& side, int16_t count, const shape& s) {
  Frisket* f = new_shape_frisket(s, 1);
  if (!f) return nullptr;
  try {
    f->points.assign(side_points(side), side_points(side) + count + 1);
  } catch (const std::bad_alloc&) {
    delete f;
    return nullptr;
  }
  f->last_point = count;
  return f;
}

bool resize_block(TbxHandle block, int32_t points) {
  ITileManager::instance().memory_prep(static_cast<uint64_t>(points) * kPointBytes);
  tbx_set_handle_size(block, points * kPointBytes);
  // Must directly follow the resize, since another memory call would replace the result it reads.
  return tbx_last_memory_result() == kTbxNoErr;
}

// Each outline's frisket replaces the one before (only the last is handed back); the one replaced
// is freed rather than lost.
void take_result(StrokeOutlinerState& st, Frisket* f) {
  if (st.result) free_frisket(st.result);
  st.result = f;
}

int16_t finish_open_frisket(StrokeOutlinerState& st) {
  StrokeSide& minus = st.sides[kStrokeMinus];
  StrokeSide& plus = st.sides[kStrokePlus];
  if (!minus.block || !plus.block) {
    free_side_blocks(st);
    return 1;
  }
  const int16_t a = minus.count, b = plus.count;
  // The sides share their end point, so one fewer is needed. With a = 4 and b = 3 the block holds
  // 6 points: the reversed plus side fills 3 to 5, and point 5, the plus side's first, equals
  // point 0 and closes the ring.
  if (!resize_block(minus.block, a + b - 1)) {
    free_side_blocks(st);
    return 1;
  }
  // Along the minus side from the start, round the end and back along the plus side: the plus
  // points reversed, the first of them over the minus side's last, which is the same point.
  auto* out = reinterpret_cast<FrisketPoint*>(*minus.block);
  const FrisketPoint* in = side_points(plus);
  for (int16_t i = 0; i < b; ++i) out[a - 1 + i] = in[b - 1 - i];
  tbx_free_handle(plus.block);
  plus.block = nullptr;
  Frisket* f = ring_frisket(minus, static_cast<int16_t>(a + b - 2), *st.target);
  tbx_free_handle(minus.block);
  minus.block = nullptr;
  if (!f) {
    tbx_beep(1);
    return 0;
  }
  f->flags |= kStrokeFrisketFlags;
  take_result(st, f);
  return 0;
}

int16_t finish_closed_frisket(StrokeOutlinerState& st) {
  StrokeSide& minus = st.sides[kStrokeMinus];
  StrokeSide& plus = st.sides[kStrokePlus];
  if (!minus.block || !plus.block || !resize_block(minus.block, minus.count)) {
    free_side_blocks(st);
    return 1;
  }
  if (!resize_block(plus.block, plus.count)) {
    alert_message_text("Can't resize right handle");
    free_side_blocks(st);
    return 1;
  }
  // These are the indexes of the last points, which repeat the first ones because
  // stroke_end_outline emits each side's first point again.
  const auto a = static_cast<int16_t>(minus.count - 1), b = static_cast<int16_t>(plus.count - 1);
  Frisket* f1 = ring_frisket(minus, a, *st.target);
  if (!f1) {
    alert_message_text("Can't allocate frisket in pe_last");
    free_side_blocks(st);
    return 0;
  }
  compute_frisket_bounds(f1);
  Frisket* f2 = ring_frisket(plus, b, *st.target);
  // Both rings have been copied by now, so the blocks go before f2 is tested and neither way out
  // leaves them behind.
  free_side_blocks(st);
  if (!f2) {
    alert_message_text("f2 cannot be allocated in pe_last");
    free_frisket(f1);
    return 0;
  }
  compute_frisket_bounds(f2);
  const LongPoint first{f1->points[0].h, f1->points[0].v};
  Frisket* outer = f1;
  Frisket* hole = f2;
  // Which side is the outer ring depends on the direction the outline runs. If the minus ring's
  // first point lies inside the plus ring, the plus ring is the outer one.
  if (frisket_hit_test(first, f2)) std::swap(outer, hole);
  hole->flags |= kStrokeHoleFlags;
  hole->group_level = 2;
  list_append(outer->children, hole->link);
  orient_frisket(outer, 0);
  outer->flags |= kStrokeFrisketFlags;
  compute_frisket_bounds(outer);
  take_result(st, outer);
  return 0;
}

}  // namespace

StrokeOutlinerState& stroke_outliner_state() {
  static StrokeOutlinerState state;
  return state;
}

// The count grows with the root of the radius: r = 8 gives 25 sides for drawing and 12 for a hit
// test. A zero radius ends at 8.
int16_t stroke_pen_sides(double r, bool hit_test) {
  const double n = hit_test ? 2 * kPi / std::sqrt(2 / r) : 2 * kPi / std::sqrt((0.25 / r) * 2);
  if (!(n < 100)) return 100;  // also a radius too large to count
  const auto sides = static_cast<int16_t>(static_cast<int32_t>(n));
  return sides < 8 ? int16_t{8} : sides;
}

// Nothing is emitted yet, as the first point has no direction. Zeroing emitted makes the next
// point of either side count as its first in stroke_emit.
int16_t stroke_begin_outline(const FlatPoint& p, ShapeControlPoint*) {
  StrokeOutlinerState& st = stroke_outliner_state();
  st.last_point = FixedPoint{p.x, p.y};
  st.point_count = 1;
  for (StrokeSide& side : st.sides) side.emitted = 0;
  return 0;
}

int16_t stroke_add_point(const FlatPoint& p, ShapeControlPoint*) {
  StrokeOutlinerState& st = stroke_outliner_state();
  const FixedPoint q{p.x, p.y};
  // A repeated point would give a length of zero, by which the offset is divided below.
  if (q == st.last_point) return 0;
  st.vertex = st.last_point;
  st.last_point = q;
  ++st.point_count;
  const bool angles = cap_of(st) == 1 || join_of(st) == 1;
  // Only from the third distinct point on is there an earlier segment to keep; it must be saved
  // before the current one is overwritten.
  if (st.point_count > 2) {
    st.previous_direction = st.current_direction;
    st.previous_length = st.current_length;
    st.previous_offset = st.current_offset;
    st.previous_angle = st.current_angle;
  }
  st.current_direction = sub(q, st.vertex);
  const double fx = st.current_direction.x * kUnit, fy = st.current_direction.y * kUnit;
  const double len = std::sqrt(fx * fx + fy * fy);
  st.current_length = half_up(len);
  const double k = st.pen_radius / len;
  // The direction scaled to the pen radius: a segment of (3, 4) with radius 10 gives (6, 8), and
  // its quarter turn (8, -6) leads to the plus side.
  st.current_offset = FixedPoint{half_up(fx * k), half_up(fy * k)};
  if (angles) st.current_angle = std::atan2(fy, fx);
  if (st.point_count == 2) {
    // A closed outline has no cap, and its first corner needs the last segment too, so the first
    // segment emits nothing and its end is kept for stroke_end_outline.
    if (!(st.target->flags & SHAPE_OPEN)) {
      st.first_segment_end = q;
      return 0;
    }
    start_cap(st);
    return 0;
  }
  join(st);
  return 0;
}

int16_t stroke_end_outline(shape* s) {
  StrokeOutlinerState& st = stroke_outliner_state();
  const bool open = s->flags & SHAPE_OPEN;
  if (open) {
    if (st.point_count > 1) end_cap(st);
  } else if (st.point_count > 1) {
    // Walking the first segment once more makes the missing join at the start vertex, provided the
    // walk has come back to that vertex. Emitting each side's first point again then closes both
    // rings.
    FlatPoint start{st.first_segment_end.x, st.first_segment_end.y, 0};
    stroke_add_point(start, nullptr);
    emit(st.sides[kStrokePlus].first, kStrokePlus);
    emit(st.sides[kStrokeMinus].first, kStrokeMinus);
  }
  switch (st.mode) {
    case kStrokeHitTest: {
      const ShapeCrossingState& cs = shape_crossing_state();
      // The crossing count is reset only by an outline's first emitted point, so without one it
      // may still belong to an earlier outline. The result 0 means inside and lets the walk go on;
      // 1 means outside and stops it.
      const bool touched = st.sides[kStrokePlus].emitted || st.sides[kStrokeMinus].emitted;
      return touched && crossing_count_inside(cs.crossing_count, cs.non_zero) ? 0 : 1;
    }
    case kStrokeBuildFrisket:
      // An outline that emitted nothing has no blocks of its own to combine.
      if (!st.sides[kStrokePlus].emitted || !st.sides[kStrokeMinus].emitted) {
        free_side_blocks(st);
        return 0;
      }
      return open ? finish_open_frisket(st) : finish_closed_frisket(st);
    default:
      return 0;
  }
}

int16_t stroke_emit(int32_t x, int32_t y, int side_index) {
  StrokeOutlinerState& st = stroke_outliner_state();
  StrokeSide& side = st.sides[side_index];
  const FixedPoint p{x, y};
  ++side.emitted;
  if (side.emitted == 1) {
    side.first = side.previous = p;
    switch (st.mode) {
      case kStrokeHitTest:
        // The count starts with the outline's first offset point: resetting it again when the
        // other side starts would drop the edges that one side had already given.
        if (st.sides[1 - side_index].emitted == 0) shape_crossing_state().crossing_count = 0;
        break;
      case kStrokeEdges:
        // Only previous is mapped. first stays in document units, because the closing emit sends
        // it through this function again, which maps it then.
        st.transform.Apply(side.previous);
        break;
      case kStrokeBuildFrisket:
        side.count = 0;
        side.capacity = kBlockGrowth;
        if (side.block) tbx_free_handle(side.block);
        side.block = tbx_alloc_handle(kBlockGrowth * kPointBytes);
        if (!side.block) {
          alert_message_text("Out of memory on pe_left_handle, lr_np");
          return 1;
        }
        reinterpret_cast<FrisketPoint*>(*side.block)[0] = FrisketPoint{x, y};
        side.count = 1;
        break;
      default:
        break;
    }
    return 0;
  }
  switch (st.mode) {
    case kStrokeHitTest: {
      ShapeCrossingState& cs = shape_crossing_state();
      // The minus side's edges are reversed so that the two sides cancel for a point beyond the
      // stroke: +1 and -1 make 0, where equal directions would make 2.
      const int16_t c = side_index == kStrokePlus
                            ? crossing_contribution(cs.test_point, side.previous, p, crossing_toolbox_multiply)
                            : crossing_contribution(cs.test_point, p, side.previous, crossing_toolbox_multiply);
      add_crossing(cs.crossing_count, c, cs.non_zero);
      break;
    }
    case kStrokeEdges: {
      FixedPoint t = p;
      st.transform.Apply(t);
      if (side_index == kStrokePlus)
        add_fixed_edge(st, side.previous, t);
      else
        add_fixed_edge(st, t, side.previous);
      side.previous = t;
      // Returns here because the common ending would replace the mapped previous point with the
      // unmapped p.
      return 0;
    }
    case kStrokeBuildFrisket:
      // A side whose block is missing or failed to grow stores nothing more.
      if (!side.block) return 1;
      if (side.count == side.capacity) {
        // Counts are 16-bit, so growth stops at a capacity of 32750; one more step would be 32800.
        // The points already stored stay in the block.
        const int32_t grown = side.capacity + kBlockGrowth;
        if (grown > INT16_MAX || !resize_block(side.block, grown)) return 1;
        side.capacity = static_cast<int16_t>(grown);
      }
      reinterpret_cast<FrisketPoint*>(*side.block)[side.count++] = FrisketPoint{x, y};
      break;
    default:
      break;
  }
  side.previous = p;
  return 0;
}

bool point_in_stroke(FixedPoint point, shape& s) {
  StrokeOutlinerState& st = stroke_outliner_state();
  set_up_pen(st, kStrokeHitTest, s, true);
  ShapeCrossingState& cs = shape_crossing_state();
  // The crossing count is not set here: stroke_emit clears it at each outline's first point.
  cs.non_zero = !(s.flags & SHAPE_EVEN_ODD);
  cs.test_point = point;
  ShapeWalkRecord w = stroke_walk(kWalkStopOnHit | kWalkInvertResult | kWalkFlatten | kWalkDocumentCoords, kHitFlatness);
  return shape_outline_walk(&s, w) == 1;
}

Frisket* stroke_to_frisket(shape& s) {
  StrokeOutlinerState& st = stroke_outliner_state();
  set_up_pen(st, kStrokeBuildFrisket, s, false);
  // Cleared before the walk so that take_result frees only friskets made during it, and again
  // afterwards because the result then belongs to the caller.
  st.result = nullptr;
  ShapeWalkRecord w = stroke_walk(kWalkFlatten | kWalkDocumentCoords, kFineFlatness);
  shape_outline_walk(&s, w);
  Frisket* made = st.result;
  st.result = nullptr;
  free_side_blocks(st);
  return made;
}

void add_stroke_edges(shape& s, const FixedAffine& to_target, const IntRect& clip, CScanConverterBase* converter) {
  StrokeOutlinerState& st = stroke_outliner_state();
  if (!converter || !prepare_outline_walk_buffers()) return;
  set_up_pen(st, kStrokeEdges, s, false);
  st.transform = to_target;
  // Offset points land in pixels relative to the clip's top-left corner.
  st.transform.tx -= clip.left * 65536;
  st.transform.ty -= clip.top * 65536;
  st.converter = converter;
  ShapeWalkRecord w = stroke_walk(kWalkFlatten | kWalkDocumentCoords, kFineFlatness);
  shape_outline_walk(&s, w);
  // The state outlives this call, so it must not keep a pointer to a converter the caller may
  // destroy.
  st.converter = nullptr;
}
