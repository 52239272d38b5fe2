/*
 * Moves brush samples onto the outline of a shape near the stroke. find_path picks the shape and
 * keeps it in the shared AlignToPathState; snap then measures the point against a run of segments,
 * which nearest_point_on_segment flattens into straight pieces. A stroke's start searches the
 * whole outline, later samples the last segment and its neighbours, until a miss sends the search
 * back to the whole outline. The calls run start, moves, end, because the end clears the followed
 * shape and segment.
 */
#include "tools/brush/align_to_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/layers/layer_search.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_hit_testing.h"
#include "tbx_event.h"
#include "tools/brush/brush_stroke_state.h"

namespace {

constexpr double kFixed = 65536.0;

struct Pixel {
  double x, y;
};

int32_t to_fixed(double pixels) { return static_cast<int32_t>(std::trunc(pixels * kFixed + 0.5)); }

double reach_pixels() { return shape_preferences().reach / kFixed; }

// The projection of p onto the piece from a to b, kept between its ends by the vertical
// coordinate (for a horizontal piece, by the horizontal one).
Pixel project_onto_piece(Pixel p, Pixel a, Pixel b) {
  // A horizontal piece, or one whose ends coincide, is handled here because the formula below
  // divides by dy. For a piece from (0, 0) to (10, 10) and p at (30, 0), t is 1.5, y is held at 10
  // and the result is (10, 10).
  if (a.y == b.y) return Pixel{std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x)), a.y};
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  const double y = std::clamp(a.y + t * dy, std::min(a.y, b.y), std::max(a.y, b.y));
  return Pixel{a.x + (y - a.y) * dx / dy, y};
}

double distance(Pixel a, Pixel b) { return std::hypot(a.x - b.x, a.y - b.y); }

int32_t segment_count(const ShapePath& path) { return path.open ? path.count - 1 : path.count; }

int32_t wrapped(int32_t i, int32_t n) {
  // With an empty path the loops below would not end. With n 5, -1 becomes 4 and 5 becomes 0.
  if (n <= 0) return 0;
  while (i < 0) i += n;
  while (i >= n) i -= n;
  return i;
}

uint32_t now() { return tbx_ticks_since_start(); }

bool layer_is_in_canvas(canvas* c, const shape* s) {
  // Compares addresses only, so find_path can check a remembered pointer before it reads the shape
  // behind it.
  bool found = false;
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item == s) found = true;
  });
  return found;
}

void find_path(const int32_t point[2]) {
  AlignToPathState& s = align_to_path_state();
  s.current_path = nullptr;
  if (now() - s.last_use > kRememberedShapeTicks) s.remembered = nullptr;
  canvas* c = current_canvas;
  const FixedPoint at{point[0], point[1]};
  const ShapePreferences& prefs = shape_preferences();
  if (s.remembered) {
    if (!c || !layer_is_in_canvas(c, s.remembered))
      s.remembered = nullptr;
    else if (shape_hit_test(*s.remembered, at, prefs.reach, prefs.flags))
      s.current_path = s.remembered;
  }
  // The remembered shape wins while it is hit, even with other shapes under the point. A search
  // that finds nothing also empties the memory.
  if (!s.current_path) {
    s.current_path = dynamic_cast<shape*>(find_layer_of_kind(c, kind_shape, &at));
    s.remembered = s.current_path;
  }
  s.last_use = now();
  s.current_segment = -1;
}

// Snaps over the segments first to last of the current path (wrapped into the path's range).
bool snap(int32_t point[2], int32_t first, int32_t last) {
  AlignToPathState& s = align_to_path_state();
  const ShapePath path = shape_path(*s.current_path);
  const int32_t n = path.count;
  const int32_t reach = shape_preferences().reach;
  int32_t best = std::numeric_limits<int32_t>::max(), best_segment = -1;
  int32_t best_point[2] = {0, 0};
  for (int32_t i = first; i <= last && n > 0; ++i) {
    const int32_t segment = wrapped(i, n);
    int32_t q[2];
    nearest_point_on_segment(*s.current_path, segment, point, q);
    const double dx = (static_cast<double>(q[0]) - point[0]) / kFixed, dy = (static_cast<double>(q[1]) - point[1]) / kFixed;
    const int32_t d = static_cast<int32_t>(std::trunc(std::sqrt(dx * dx + dy * dy) * kFixed + 0.5));
    // Both comparisons are strict: a point exactly at the reach misses, and of equal distances the
    // first segment is kept.
    if (d < reach && d < best) {
      best = d;
      best_segment = segment;
      best_point[0] = q[0];
      best_point[1] = q[1];
    }
  }
  if (best_segment >= 0) {
    point[0] = best_point[0];
    point[1] = best_point[1];
    s.current_segment = best_segment;
    return true;
  }
  s.current_segment = -1;
  // The stroke breaks here: the next sample that reaches the path starts a new segment instead of
  // being joined across the gap.
  brush_stroke_state.first_point_pending = 1;
  return false;
}

bool snap_all(int32_t point[2]) {
  const ShapePath path = shape_path(*align_to_path_state().current_path);
  return snap(point, 0, segment_count(path) - 1);
}

bool snap_around_current(int32_t point[2]) {
  AlignToPathState& s = align_to_path_state();
  if (s.current_segment < 0) return snap_all(point);
  const ShapePath path = shape_path(*s.current_path);
  // On a closed path of 5 segments, segment 0 gives -1 to 1, which snap wraps to 4, 0 and 1. An
  // open path does not join its ends, so its range is cut to 0 and count - 2.
  int32_t first = s.current_segment - 1, last = s.current_segment + 1;
  if (path.open) {
    first = std::max(first, 0);
    last = std::min(last, path.count - 2);
  }
  return snap(point, first, last);
}

}  // namespace

AlignToPathState& align_to_path_state() {
  static AlignToPathState state;
  return state;
}

void nearest_point_on_segment(const shape& s, int32_t segment, const int32_t point[2], int32_t out[2]) {
  const ShapePath path = shape_path(s);
  // Without points or flattened pieces the output stays equal to the input.
  out[0] = point[0];
  out[1] = point[1];
  if (!path.points || path.count <= 0) return;
  const ShapeControlPoint& from = path.points[segment];
  const ShapeControlPoint& to = path.points[segment + 1];
  flatten_reset();
  flatten_segment(from.anchor, from.out_control, from.in_control_next, to.anchor, 0x10000);
  const int32_t* pairs = flattened_pairs();
  std::vector<Pixel> line;
  for (int16_t i = 0; pairs && i < flatten_out.count; ++i)
    line.push_back(Pixel{pairs[2 * i] / kFixed, pairs[2 * i + 1] / kFixed});
  if (line.empty()) return;
  const Pixel p{point[0] / kFixed, point[1] / kFixed};
  Pixel best{};
  if (line.size() <= 2) {
    best = line.size() == 2 ? project_onto_piece(p, line[0], line[1]) : line[0];
  } else {
    // Pieces no longer than the reach are represented by their first point. Longer ones are
    // projected onto, since both their ends may lie far from the nearest spot.
    const double reach = reach_pixels();
    double best_distance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < line.size(); ++i) {
      Pixel candidate = line[i];
      if (i + 1 < line.size() && distance(candidate, line[i + 1]) > reach)
        candidate = project_onto_piece(p, candidate, line[i + 1]);
      const double d = distance(candidate, p);
      if (d < best_distance) {
        best_distance = d;
        best = candidate;
      }
    }
  }
  out[0] = to_fixed(best.x);
  out[1] = to_fixed(best.y);
}

bool align_stroke_start(int32_t point[2], bool on) {
  if (!on) return true;
  find_path(point);
  const bool snapped = align_to_path_state().current_path && snap_all(point);
  align_to_path_state().last_use = now();
  return snapped;
}

bool align_stroke_move(int32_t point[2], bool on) {
  AlignToPathState& s = align_to_path_state();
  if (!on) {
    s.current_path = nullptr;
    s.current_segment = -1;
    return true;
  }
  // A stroke that began away from a shape searches again at each move until one is found.
  if (!s.current_path) find_path(point);
  s.last_use = now();
  return s.current_path && snap_around_current(point);
}

bool align_stroke_end(int32_t point[2], bool on) {
  if (!on) return true;
  AlignToPathState& s = align_to_path_state();
  const bool snapped = s.current_path && snap_around_current(point);
  // The remembered shape stays, so a stroke begun within the next 300 ticks tries it first.
  s.current_path = nullptr;
  s.current_segment = -1;
  s.last_use = now();
  return snapped;
}

void note_selected_shape() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer || c->current_layer->kind != kind_shape) return;
  AlignToPathState& s = align_to_path_state();
  s.remembered = dynamic_cast<shape*>(c->current_layer);
  s.last_use = now();
}
