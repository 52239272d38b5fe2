/*
 * Bends or moves one segment of a shape by solving for its controls from the distance dragged.
 * drag_curve_segment finds the segment by a hit test, saves its controls as they are at the press
 * and recomputes them from those for each pointer position. Curved segments go through
 * reshape_segment_through_point, which passes on to reshape_segment_one_control when a control
 * lies on its anchor. Straight ones are shifted directly. The points are edited in place between
 * shape_begin_change and shape_end_change, inside one undo step that is dropped again if the
 * pointer ends where it started.
 */
#include "shapes/segment_drag.h"

#include <cmath>
#include <cstring>

#include "app/graphics/cursor_registry.h"
#include "app/values/fixed_math.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_shapes.h"
#include "effects/paths/cubic_solver.h"
#include "shapes/curve_hits.h"
#include "shapes/edit_feedback.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int16_t kDragCursor = 143;
constexpr int32_t kHitScreenPixels = 2;
constexpr int16_t kCurveMoveLabels[4] = {345, 345, 345, 345};

LongPoint at(const int32_t p[2]) { return LongPoint{p[0], p[1]}; }
void set(int32_t p[2], const LongPoint& q) { p[0] = q.h, p[1] = q.v; }
LongPoint plus(const LongPoint& a, const LongPoint& b) { return LongPoint{a.h + b.h, a.v + b.v}; }
LongPoint minus(const LongPoint& a, const LongPoint& b) { return LongPoint{a.h - b.h, a.v - b.v}; }
bool same(const int32_t a[2], const int32_t b[2]) { return a[0] == b[0] && a[1] == b[1]; }
bool equal(const LongPoint& a, const LongPoint& b) { return a.h == b.h && a.v == b.v; }

// a / b as a 16.16 factor, for products too wide for 16.16 themselves.
int32_t factor(double numerator, double denominator) {
  // Rounds to the nearest, halves away from zero: 1/3 gives 21845 and -1/2 gives -32768. Results
  // beyond 32 bits are clamped, and the denominator must not be zero, which the callers check.
  const double f = std::trunc(numerator / denominator * 65536.0 + (numerator / denominator >= 0 ? 0.5 : -0.5));
  return f > 2147483647.0 ? 0x7FFFFFFF : (f < -2147483648.0 ? static_cast<int32_t>(-0x7FFFFFFF - 1) : static_cast<int32_t>(f));
}
// Computed in double because the product of two 16.16 values does not fit in 32 bits.
double cross(const LongPoint& a, const LongPoint& b) {
  return static_cast<double>(a.h) * b.v - static_cast<double>(a.v) * b.h;
}
// A direction as a 2.30 unit vector.
LongPoint unit(const LongPoint& v, int32_t length) {
  // The length must not be zero; reshape_segment_through_point checks that before calling.
  return LongPoint{tbx_fraction_div(v.h, length), tbx_fraction_div(v.v, length)};
}
// The 16.16 dot product of a 2.30 unit vector with a 16.16 vector.
int32_t along(const LongPoint& u, const LongPoint& v) { return tbx_fraction_mul(v.h, u.h) + tbx_fraction_mul(v.v, u.v); }
LongPoint scaled_unit(const LongPoint& u, int32_t length) {
  return LongPoint{tbx_fraction_mul(length, u.h), tbx_fraction_mul(length, u.v)};
}
LongPoint times(int32_t f, const LongPoint& v) { return LongPoint{tbx_fixed_mul(f, v.h), tbx_fixed_mul(f, v.v)}; }

}  // namespace

// With one control on a, the curve point is b - (1 - 3t² + 2t³)·e1 - 3t²(1 - t)·e2. Only the
// length of e2 may change, so the dragged point is allowed to slide to another parameter s: the e1
// part of d fixes s, and the e2 part then fixes the factor E for e2.
bool reshape_segment_one_control(const LongPoint& a, LongPoint& h, const LongPoint& b, int32_t t, const LongPoint& d) {
  const LongPoint e1 = minus(b, a), e2 = minus(b, h);
  const double determinant = cross(e1, e2);
  // Zero when a, h and b lie on one line; d cannot then be split into an e1 and an e2 part.
  if (determinant == 0.0) return false;
  // Solves d = lambda·e1 + mu·e2 by Cramer's rule.
  const int32_t lambda = factor(cross(d, e2), determinant);
  const int32_t mu = factor(cross(e1, d), -cross(e2, e1));
  const double tf = t / 65536.0;
  double roots[3] = {}, y2 = 0.0, y3 = 0.0;
  // The equation is 2s³ - 3s² + lambda + 3t² - 2t³ = 0. As 3s² - 2s³ runs from 0 to 1 between the
  // anchors, a usable s needs lambda + 3t² - 2t³ strictly between 0 and 1; at t = 0.5 that is
  // lambda between -0.5 and 0.5. With lambda = 0, s stays at t.
  const int found_roots =
      solve_cubic(2.0, -3.0, 0.0, lambda / 65536.0 + (3.0 - 2.0 * tf) * tf * tf, &roots[0], &roots[1], &roots[2], &y2, &y3);
  // Only a single real root comes without its complex pair; a double root stands as the second and third.
  const int count = found_roots == 1 ? 1 : found_roots < 0 ? 0 : 3;
  // The root nearest the old parameter; on a tie the solver's second, then its first, then its third.
  static constexpr int kPreference[3] = {1, 0, 2};
  bool found = false;
  double s = 0.0, best = 0.0;
  for (int k : kPreference) {
    if (k >= count) continue;
    const double r = roots[k];
    if (!(r > 0.0 && r < 1.0)) continue;
    if (!found || std::fabs(r - tf) < best) found = true, s = r, best = std::fabs(r - tf);
  }
  if (!found) return false;
  const auto s16 = static_cast<int32_t>(std::trunc(s * 65536.0 + 0.5));
  const int32_t D = tbx_fixed_mul(tbx_fixed_mul(s16, s16), s16 - kOne);
  // Very close to an anchor the 16.16 products round to zero, as for s16 = 100, and E would be
  // divided by zero.
  if (D == 0) return false;
  const int32_t small_a = tbx_fixed_mul(tbx_fixed_mul(t, t), t - kOne);
  // Both weights, t²(t - 1) and s²(s - 1), are negative, so their signs cancel. With s = t = 0.5
  // and mu = 0.1, E = (0.1 - 0.375) / -0.375 = 0.733, and h moves closer to b.
  const int32_t E = tbx_fixed_div(mu + 3 * small_a, 3 * D);
  h = minus(b, times(E, e2));
  return true;
}

bool reshape_segment_through_point(const LongPoint& p0, LongPoint& p1, LongPoint& p2, const LongPoint& p3,
                                   int32_t t, const LongPoint& d) {
  // h is written only on success, so a false result leaves the caller's control alone.
  if (equal(p1, p0)) return reshape_segment_one_control(p0, p2, p3, t, d);
  // The same problem seen from the other end: the anchors swap places and t becomes 1 - t.
  if (equal(p2, p3)) return reshape_segment_one_control(p3, p1, p0, kOne - t, d);
  const LongPoint h1 = minus(p1, p0), h2 = minus(p3, p2);
  const int32_t l1 = fixed_hypot(h1.h, h1.v), l2 = fixed_hypot(h2.h, h2.v);
  if (l1 == 0 || l2 == 0) return false;
  const LongPoint u1 = unit(h1, l1), u2 = unit(h2, l2);
  // The product of two 2.30 values is again 2.30; the shift by 14 makes it 16.16 for the
  // comparison with 0.9. Beyond that the handles are within about 26 degrees of one line, and the
  // 2 by 2 system below would give very large factors.
  const int32_t dot = (tbx_fraction_mul(u1.h, u2.h) + tbx_fraction_mul(u1.v, u2.v)) >> 14;
  const int32_t limit = tbx_fixed_ratio(9, 10);
  if (dot > limit || dot < -limit) {
    // Nearly parallel handles: the drag can only lengthen or shorten them.
    const int32_t w = fixed_hypot(d.h, d.v);
    // u1 points away from p0 but u2 points towards p3, so the signs are opposite: a drag along
    // both lengthens the first handle and shortens the second. With l1 = l2 = 50 and w = 10 they
    // become 60 and 40.
    const int32_t first = along(u1, d) <= 0 ? l1 - w : l1 + w;
    const int32_t second = along(u2, d) <= 0 ? l2 + w : l2 - w;
    p1 = plus(p0, scaled_unit(u1, first));
    p2 = minus(p3, scaled_unit(u2, second));
    return true;
  }
  // A = t(1 - t)² and a = t²(t - 1) are a third of the weights the two handles have in the curve
  // point; at t = 0.5 they are 0.125 and -0.125.
  const int32_t A = tbx_fixed_mul(t, tbx_fixed_mul(t - kOne, t - kOne));
  const int32_t a = tbx_fixed_mul(tbx_fixed_mul(t, t), t - kOne);
  const LongPoint K1 = times(3 * A, h1), K2 = times(3 * a, h2);
  // The anchors stay, so the new handles p·h1 and q·h2 must satisfy p·K1 + q·K2 = K1 + K2 + d.
  // Example at t = 0.5: h1 = (40, 0) and h2 = (0, -40) give K1 = (15, 0) and K2 = (0, 15). With d
  // = (3, 0), R is (18, 15), p is 1.2 and q is 1, so the first handle grows to 48.
  const LongPoint R = plus(plus(K1, d), K2);
  const double p_divisor = static_cast<double>(K1.v) * K2.h - static_cast<double>(K1.h) * K2.v;
  const double q_divisor = static_cast<double>(K2.v) * K1.h - static_cast<double>(K2.h) * K1.v;
  // Close to an anchor a weight can round to zero, and the system then has no solution.
  if (p_divisor == 0.0 || q_divisor == 0.0) return false;
  const int32_t p = factor(static_cast<double>(R.v) * K2.h - static_cast<double>(R.h) * K2.v, p_divisor);
  const int32_t q = factor(static_cast<double>(R.v) * K1.h - static_cast<double>(R.h) * K1.v, q_divisor);
  p1 = plus(p0, times(p, h1));
  p2 = minus(p3, times(q, h2));
  return true;
}

void curve_drag_mouse_down(DocMousePoint& event) { drag_curve_segment(&event, LongPoint{}, LongPoint{}); }

bool drag_curve_segment(DocMousePoint* event, LongPoint start, LongPoint end) {
  BrslEditArea* area = event ? event->view : current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return false;
  if (event) {
    // The press is converted the same way as the later pointer positions, so a return to the same
    // window point compares equal to start.
    const FixedPoint doc = area->WindowPointToDocFixed(press_window_point(*event));
    start = LongPoint{doc.x, doc.y};
  }
  CurveSegmentHit hit;
  if (!find_curve_segment_at_point(c, start, kHitScreenPixels * area->InverseZoom(), &hit) || !hit.contour) return false;
  if (hit.t <= 0 || hit.t >= kOne) return false;
  shape& item = *hit.item;
  shape& s = *hit.contour;
  // Each return from here on has to close this bracket first.
  const int16_t bracket = shape_begin_change(s);
  ShapeControlPoint* p = shape_points(s);
  const int16_t n = s.point_count;
  const bool open = (s.flags & SHAPE_OPEN) != 0;
  const int16_t i = hit.index;
  // The last point of an open contour starts no segment.
  if (!p || i < 0 || i >= n || (open && i == n - 1)) {
    shape_end_change(s, static_cast<uint8_t>(bracket));
    return false;
  }
  ShapeControlPoint& P = p[i];
  ShapeControlPoint& N = i + 1 < n ? p[i + 1] : p[0];
  update_canvas_rect(c, &item, nullptr, true, true);
  // Taken before the step opens, so that the end of the drag can tell whether this drag added an
  // undo record.
  const uint32_t undo_order = newest_undo_order(c);
  begin_layer_list_undo(kCurveMoveOpcode, c);
  snapshot_shape_points(&s);
  clear_point_selections(c);

  const bool straight = same(P.out_control, P.anchor) && same(P.in_control_next, N.anchor);
  // The control arriving at an anchor is stored in the record of the point before it. Moving P
  // therefore also means writing to the previous record, which an open contour's first point does
  // not have.
  ShapeControlPoint* before = i > 0 ? &p[i - 1] : (open ? nullptr : &p[n - 1]);
  // Wraps on a closed contour: with n = 4, i = 2 gives 0 and i = 3 gives 1.
  const int16_t after_index = static_cast<int16_t>(i + 2 < n ? i + 2 : (open ? -1 : (i + 2) % n));
  ShapeControlPoint* after = after_index >= 0 ? &p[after_index] : nullptr;
  if (!straight) P.point_flags |= POINT_SEGMENT_SELECTED;
  const LongPoint p_anchor = at(P.anchor), p_out = at(P.out_control), p_in = at(P.in_control_next);
  const LongPoint n_anchor = at(N.anchor), n_out = at(N.out_control);
  const LongPoint before_in = before ? at(before->in_control_next) : LongPoint{};

  // Has to be called around each step, once while the points still hold the old position and once
  // after they have the new one. A straight drag also changes the segment after N, so that one is
  // drawn too.
  auto feedback = [&] {
    if (!event) return;
    draw_segment_feedback_at(area, before, &P, true);
    draw_segment_feedback_at(area, &P, &N, true);
    draw_point_feedback(area, P, before, true);
    if (straight) {
      draw_segment_feedback_at(area, &N, after, true);
      draw_point_feedback(area, N, &P, true);
    }
  };
  // d is measured from the press, not from the previous position, so rounding does not add up over
  // a long drag.
  auto step = [&](const LongPoint& to) {
    const LongPoint d = minus(to, start);
    if (d.h == 0 && d.v == 0) {
      // Back where the press began: the segment is as it was at the press.
      set(P.anchor, p_anchor);
      set(P.out_control, p_out);
      set(P.in_control_next, p_in);
      set(N.anchor, n_anchor);
      set(N.out_control, n_out);
      if (straight && before) set(before->in_control_next, before_in);
      return;
    }
    if (straight) {
      set(P.anchor, plus(p_anchor, d));
      set(P.out_control, at(P.anchor));
      // The neighbouring handles move with their anchors, which keeps the adjoining curves'
      // directions there.
      if (before) set(before->in_control_next, plus(before_in, d));
      set(N.anchor, plus(n_anchor, d));
      set(N.out_control, plus(n_out, d));
      set(P.in_control_next, at(N.anchor));
      return;
    }
    // Every step starts again from the controls of the press, so a failed step costs nothing.
    LongPoint c1 = p_out, c2 = p_in;
    // On failure the shape keeps the controls of the last step that succeeded.
    if (!reshape_segment_through_point(p_anchor, c1, c2, n_anchor, hit.t, d)) return;
    set(P.out_control, c1);
    set(P.in_control_next, c2);
  };

  set_cursor_by_id(kDragCursor, 0);
  if (event) {
    end = start;
    feedback();
    follow_view_drag(*event, [&](ShortPoint window, bool) {
      const FixedPoint doc = area->WindowPointToDocFixed(window);
      const LongPoint m{doc.x, doc.y};
      // Without movement there is nothing to recompute or redraw.
      if (equal(m, end)) return;
      end = m;
      feedback();
      step(end);
      feedback();
    });
    feedback();
  } else {
    // One step is enough for playback, because a step depends only on the press state and the
    // total distance.
    step(end);
  }
  update_object_bounds(&item);
  update_canvas_rect(c, &item, nullptr, true, true);
  // P or N may be point 0, so its copy behind the last point is renewed before the bracket closes.
  std::memcpy(&p[n], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(s, static_cast<uint8_t>(bracket));
  update_object_bounds(&item);
  if (equal(end, start)) {
    // A press on the outline let go where it began changed nothing: it leaves no undo step and
    // no recorded move behind, only the cleared point selection.
    if (undo_record_taken_after(c, undo_order)) drop_newest_undo_record(c);
    else end_undo_checkpoint();
    update_menu_state();
    return true;
  }
  end_undo_checkpoint();
  // The record names no shape or segment: playback finds it again by a hit test at the start
  // point.
  record_curve_move(start, end);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  return true;
}

void record_curve_move(const LongPoint& from, const LongPoint& to) {
  const int32_t values[4] = {from.h, from.v, to.h, to.v};
  record_fixed_fields(kCurveMoveOpcode, values, 4);
}

bool curve_move_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[4] = {"fromx", "fromy", "tox", "toy"};
  // The callback takes v[0], v[1] as the start and v[2], v[3] as the end, the order in which
  // record_curve_move stores them.
  const FixedFieldCommand command{"curve_move", kCurveMoveOpcode, kFields, 4, kCurveMoveLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    drag_curve_segment(nullptr, LongPoint{v[0], v[1]}, LongPoint{v[2], v[3]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, curve_move_script_handler);
}
