/*
 * Turns sampled positions into the point records of one shape. fit_quick_curve measures tangents
 * and turns, walks the samples looking for breaks, and hands each stretch to fit_quick_curve_span,
 * which recurses until a stretch fits in one record. The sample list and its count reach the span
 * code through two globals, so they must be set before a span or end point is appended, and the
 * vector must not be resized meanwhile. A record holds an anchor, its outgoing handle and the next
 * anchor's incoming handle, so a segment is complete only once the following record exists.
 */
#include "shapes/quick_curve_fitting.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "document/layers/layer_controls.h"
#include "document/layers/new_shapes.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "selection/channel_list.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr double kSpanLeast = 20.0;  // pixels from the last break before a span may end
constexpr float kMostTurn = static_cast<float>(std::numbers::pi / 2);
constexpr double kNoError = 1000000.0;

int32_t fixed(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// Room for one point more (and the repeat record); false when the block cannot grow.
ShapeControlPoint* grow(shape& s) {
  const int32_t bytes = static_cast<int32_t>((s.point_count + 2) * sizeof(ShapeControlPoint));
  if (!s.points) {
    s.points = tbx_alloc_handle(bytes);
    if (!s.points) return nullptr;
  } else {
    tbx_set_handle_size(s.points, bytes);
    if (tbx_last_memory_result() != 0) return nullptr;
  }
  // The pointer is taken after the resize, because resizing can move the block. It addresses the
  // slot just past the current points, where the previous repeat of record 0 sat.
  return reinterpret_cast<ShapeControlPoint*>(*s.points) + s.point_count;
}

void append(shape& s, uint32_t flags, double ax, double ay, double ox, double oy, double ix, double iy) {
  const int16_t bracket = shape_begin_change(s);
  if (ShapeControlPoint* p = grow(s)) {
    *p = ShapeControlPoint{};
    p->point_flags = flags;
    p->anchor[0] = fixed(ax), p->anchor[1] = fixed(ay);
    p->out_control[0] = fixed(ox), p->out_control[1] = fixed(oy);
    p->in_control_next[0] = fixed(ix), p->in_control_next[1] = fixed(iy);
    ++s.point_count;
    // The repeat goes just past the new point. For the first point of a shape, source and new
    // record are the same one.
    std::memcpy(p + 1, reinterpret_cast<ShapeControlPoint*>(*s.points), sizeof(ShapeControlPoint));
  }
  shape_end_change(s, static_cast<uint8_t>(bracket));
}

}  // namespace

std::vector<QuickCurveSample>* quick_curve_samples = nullptr;
int16_t quick_curve_sample_count = 0;

void fit_quick_curve_span(shape* s, int32_t a, int32_t b) {
  if (!s || !quick_curve_samples) return;
  std::vector<QuickCurveSample>& S = *quick_curve_samples;
  const int32_t n = quick_curve_sample_count;
  if (a < 0 || a >= n || b < 0 || b >= n || static_cast<int32_t>(S.size()) < n) return;
  // With b = 0 the span ends at S[n], so the vector must hold one record more than the count.
  if (b == 0 && static_cast<int32_t>(S.size()) <= n) return;  // no repeat of sample 0 to end at
  if (b == a + 1 && S[b].corner) {
    append(*s, kSegmentLeaves | POINT_CORNER, S[a].x, S[a].y, S[a].x, S[a].y, S[b].x, S[b].y);
    return;
  }
  for (int32_t j = a + 1; b != 0 && j < b; ++j) {
    if (!S[j].corner) continue;
    // Splitting one sample before the corner isolates the straight piece. For a = 4, b = 10 and a
    // corner at 7, the split is 6; the second half then finds the corner at a + 1, splits at 7,
    // and (6, 7) becomes the straight segment.
    const int32_t split = j == a + 1 ? j : j - 1;
    fit_quick_curve_span(s, a, split);
    fit_quick_curve_span(s, split, b);
    return;
  }
  const int32_t e = b == 0 ? n : b;
  // The second half is passed b, not e, so a closing span keeps its 0. Halving requires m > a,
  // which also keeps m from being 0 and read as the closing end. Neighbouring samples give m = a,
  // which stops the recursion.
  const int32_t m = (a + e) / 2;
  auto halve = [&] {
    fit_quick_curve_span(s, a, m);
    fit_quick_curve_span(s, m, b);
  };
  // Adds the sines of the interior turns; for small turns a sine is close to the angle in radians,
  // hence the comparison with a quarter turn.
  float turned = 0;
  for (int32_t j = a + 1; j < e; ++j) turned += static_cast<float>(std::fabs(S[j].turn));
  if (turned > kMostTurn && m > a && m < e) {
    halve();
    return;
  }
  const QuickCurveSample& P0 = S[a];
  const QuickCurveSample& P3 = S[e];
  const double t0[2] = {P0.out_dir[0], P0.out_dir[1]};
  const double t3[2] = {P3.in_dir[0], P3.in_dir[1]};
  const double D[2] = {P3.x - P0.x, P3.y - P0.y};
  const double c = std::hypot(D[0], D[1]);
  const double mid[2] = {(P0.x + P3.x) / 2, (P0.y + P3.y) / 2};
  // Handles of a third of the chord remain in use when the span has no interior sample or none
  // yields two non-negative lengths.
  double alpha = c / 3, beta = c / 3, best = kNoError;
  // Each interior sample Q proposes handle lengths, on the assumption that its tangent touches the
  // cubic at parameter 1/2 and cuts each end tangent at 3/4 of the handle. With ends (0,0) and
  // (4,0), directions (0,1) and (0,-1), and Q = (2,3) with tangent (1,0), both lengths come to 4
  // and the midpoint M is (2,3), so the error is 0.
  for (int32_t j = a + 1; j < e; ++j) {
    const QuickCurveSample& Q = S[j];
    const double u[2] = {Q.in_dir[0], Q.in_dir[1]};
    double aj = 4.0 / 3.0 * ((P0.x - Q.x) * u[1] - (P0.y - Q.y) * u[0]);
    const double da = t0[1] * u[0] - t0[0] * u[1];
    if (da != 0) aj /= da;
    double bj = 4.0 / 3.0 * ((P3.x - Q.x) * u[1] - (P3.y - Q.y) * u[0]);
    const double db = t3[0] * u[1] - t3[1] * u[0];
    if (db != 0) bj /= db;
    const double M[2] = {mid[0] + 0.375 * (aj * t0[0] - bj * t3[0]), mid[1] + 0.375 * (aj * t0[1] - bj * t3[1])};
    const double E[2] = {Q.x - M[0], Q.y - M[1]};
    double N[2] = {D[0] - 0.5 * (aj * t0[0] + bj * t3[0]), D[1] - 0.5 * (aj * t0[1] + bj * t3[1])};
    const double nl = std::hypot(N[0], N[1]);
    if (nl > 0) N[0] /= nl, N[1] /= nl;
    // The error is the offset of Q from the cubic's midpoint, measured across plus along the
    // tangent there.
    const auto error = static_cast<float>(std::fabs(N[1] * E[0] - N[0] * E[1]) + std::fabs(E[0] * N[0] + E[1] * N[1]));
    // A negative length would turn a handle backwards, so such a proposal is not taken however
    // small its error.
    if (error < best && aj >= 0 && bj >= 0) best = error, alpha = aj, beta = bj;
  }
  // A zero chord gives a zero direction, so both projections below are 0 and do not exceed c.
  const double U[2] = {c > 0 ? D[0] / c : D[0], c > 0 ? D[1] / c : D[1]};
  if ((alpha * (t0[0] * U[0] + t0[1] * U[1]) > c || beta * (t3[0] * U[0] + t3[1] * U[1]) > c) && m > a && m < e) {
    halve();
    return;
  }
  append(*s, kSegmentLeaves, P0.x, P0.y, P0.x + alpha * t0[0], P0.y + alpha * t0[1], P3.x - beta * t3[0],
         P3.y - beta * t3[1]);
}

void append_quick_curve_end_point(shape* s, int32_t index) {
  if (!s || !quick_curve_samples || index < 0 || index >= static_cast<int32_t>(quick_curve_samples->size())) return;
  const QuickCurveSample& q = (*quick_curve_samples)[static_cast<size_t>(index)];
  // Takes the position from the global sample list, so it has to run before fit_quick_curve clears
  // the pointer.
  append(*s, 0, q.x, q.y, q.x, q.y, q.x, q.y);
}

namespace {

void unit(double out[2], double dx, double dy) {
  // Coincident points have length 0 and give a zero vector instead of a division by zero.
  const float l = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
  out[0] = l > 0 ? static_cast<float>(dx) / l : 0.0f;
  out[1] = l > 0 ? static_cast<float>(dy) / l : 0.0f;
}

// Tangents, straightness weights and turns of every sample.
void measure(std::vector<QuickCurveSample>& S, int32_t n, bool closed) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = i > 0 ? i - 1 : (closed ? n - 1 : -1);
    if (p < 0) continue;
    double u[2];
    unit(u, S[i].x - S[p].x, S[i].y - S[p].y);
    std::memcpy(S[i].in_dir, u, sizeof u);
    std::memcpy(S[p].out_dir, u, sizeof u);
  }
  // Averages the incoming and outgoing chord directions into one tangent. The ends of an open
  // curve have a neighbour on one side only and keep that chord's direction.
  for (int32_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    double t[2];
    unit(t, (S[i].in_dir[0] + S[i].out_dir[0]) * 0.5, (S[i].in_dir[1] + S[i].out_dir[1]) * 0.5);
    std::memcpy(S[i].in_dir, t, sizeof t);
    std::memcpy(S[i].out_dir, t, sizeof t);
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = i + 1 < n ? i + 1 : (closed ? 0 : -1);
    if (s < 0) continue;
    S[i].turn = static_cast<float>(S[i].out_dir[0] * S[s].in_dir[1] - S[i].out_dir[1] * S[s].in_dir[0]);
    float d = static_cast<float>(S[i].out_dir[0] * S[s].in_dir[0] + S[i].out_dir[1] * S[s].in_dir[1]);
    if (d < 0) {
      S[i].weight = 0;
      continue;
    }
    // Five squarings raise the cosine to the 32nd power, so even mild bends score low: 0.9 becomes
    // about 0.034.
    for (int k = 0; k < 5; ++k) d *= d;
    S[i].weight = d;
  }
  if (!closed && n < 5) return;
  // Smoothing reads from copies, so a value already smoothed does not feed its neighbour. Weights
  // 0, 1, 0 give 0.5 in the middle.
  std::vector<double> w(static_cast<size_t>(n)), t(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) w[i] = S[i].weight, t[i] = S[i].turn;
  for (int32_t i = closed ? 0 : 2; i < (closed ? n : n - 2); ++i) {
    const int32_t p = (i + n - 1) % n, s = (i + 1) % n;
    S[i].weight = 0.25 * (w[p] + 2 * w[i] + w[s]);
    S[i].turn = 0.25 * (t[p] + 2 * t[i] + t[s]);
  }
}

bool monotonic(double a, double b, double c) { return (a > b && b > c) || (a < b && b < c); }

}  // namespace

shape* fit_quick_curve(canvas* c, std::vector<QuickCurveSample>& S, int32_t n, bool closed) {
  if (!c || n <= 0 || static_cast<int32_t>(S.size()) < n) return nullptr;
  shape* s = create_shape_from_defaults(c, nullptr, kShapeCodeFree, 0, -1);
  if (!s) return nullptr;
  s->tree_level = 1;
  c->append_child(s);
  if (closed) S.resize(std::max<size_t>(S.size(), static_cast<size_t>(n) + 1));
  measure(S, n, closed);
  // The copy is made after measuring, so the repeat carries the tangent that the closing span
  // needs at its end.
  if (closed) S[n] = S[0];
  quick_curve_samples = &S;
  quick_curve_sample_count = static_cast<int16_t>(n);
  int32_t last = 0;
  for (int32_t i = 1; i < n; ++i) {
    const bool final = i == n - 1;
    if (!final && std::hypot(S[i].x - S[last].x, S[i].y - S[last].y) < kSpanLeast) continue;
    bool ends = false;
    // For an open curve this is the same index range that measure smooths.
    if (closed || (i >= 2 && i <= n - 3)) {
      const int32_t next = i + 1 < n ? i + 1 : 0;
      ends = S[i].weight > S[i - 1].weight && S[i].weight > S[next].weight &&
             (S[i - 1].turn * S[i].turn < 0 || S[next].turn * S[i].turn < 0);
    }
    if (!ends && !final) {
      const bool mx = monotonic(S[i - 1].x, S[i].x, S[i + 1].x), my = monotonic(S[i - 1].y, S[i].y, S[i + 1].y);
      // Exactly one coordinate reversing or standing still ends the span: x 10, 20, 30 with y 5,
      // 9, 5 does. If both do, no break is made here.
      ends = mx != my;
    }
    if (final) {
      if (closed) {
        fit_quick_curve_span(s, last, 0);
      } else {
        fit_quick_curve_span(s, last, n - 1);
        append_quick_curve_end_point(s, n - 1);
      }
      break;
    }
    if (ends) {
      fit_quick_curve_span(s, last, i);
      last = i;
    }
  }
  quick_curve_samples = nullptr;
  if (closed)
    orient_shape_contours(s, 1);
  else
    s->flags |= SHAPE_OPEN;
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    // Record 0 is copied again after the orientation step, so the repeat matches it whatever that
    // step changed.
    std::memcpy(&p[s->point_count], &p[0], sizeof(ShapeControlPoint));
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  update_object_bounds(s);
  refresh_layer_object_view(s);
  rebuild_channels_list();
  refresh_layer_controls(true);
  return s;
}
