// The layer adjuster's handle drags on a text layer: the text is never resampled; each step
// changes its size, ratio, slant, angle and origin so that it is laid out again, sharp, where
// the pointer puts it.
#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/text_cruiser.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxEventRecord.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_palette.h"
#include "text/text_record.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kMouseUp = 2;
constexpr int16_t kRotateCursor = 217;
// Scale cursors by handle; skew cursors for the left and right sides and for the top and bottom.
constexpr int16_t kScaleCursor[8] = {120, 118, 117, 119, 116, 118, 121, 119};
constexpr int16_t kSkewSideCursor = 123, kSkewTopCursor = 122;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterPi = 0.7853981633974483;

// A document position with fractions. The drags calculate in double and narrow to float only when
// a value is handed to the text.
struct Point {
  double h = 0, v = 0;
};

// The handle's opposite point on the rectangle: for a side handle, on the opposite side at the
// middle of the other axis.
Point anchor_of(const ShortRect& r, int16_t handle) {
  const double mid_h = (r.left + r.right) / 2.0, mid_v = (r.top + r.bottom) / 2.0;
  // The anchors imply the numbering: 0 is the bottom left corner, 1 the left side, 2 the top left
  // corner, and so on clockwise to 7, the bottom side. Even handles are corners and odd ones
  // sides, which the drags test with handle % 2.
  switch (handle) {
    case 0: return {static_cast<double>(r.right), static_cast<double>(r.top)};
    case 1: return {static_cast<double>(r.right), mid_v};
    case 2: return {static_cast<double>(r.right), static_cast<double>(r.bottom)};
    case 3: return {mid_h, static_cast<double>(r.bottom)};
    case 4: return {static_cast<double>(r.left), static_cast<double>(r.bottom)};
    case 5: return {static_cast<double>(r.left), mid_v};
    case 6: return {static_cast<double>(r.left), static_cast<double>(r.top)};
    default: return {mid_h, static_cast<double>(r.top)};
  }
}

// Brings an angle into 0 to two pi by whole turns: minus a quarter turn becomes three quarters.
double wrapped_angle(double a) {
  while (a < 0) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
  return a;
}

Point document_point(const TextPointerEvent& e, ShortPoint window) {
  // Fixed values carry 16 fraction bits, so 98304 means 1.5.
  const FixedPoint d = e.area->WindowPointToDocFixed(window);
  return Point{d.x / 65536.0, d.y / 65536.0};
}

// Follows the pointer from the press until the button goes up; step gets each new document
// point and returns false to end the drag there (the rest of it up to the release is ignored).
template <typename Step>
void follow_pointer(TextRecord& r, const TextPointerEvent& e, bool snaps, Step step) {
  tbx_set_current_port(e.port);
  // Starting from the press means a click without movement runs no step.
  ShortPoint last = e.window_point;
  bool ended = false;
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(e.port, &at, &result);
    if (result == kMouseUp) break;
    if (ended) continue;
    // Snapping comes before the comparison, so pointer moves that snap to the same point do not
    // repeat a step.
    if (snaps && guides_snap(r.document)) snap_point_to_guides(r.document, &at);
    if (at.h == last.h && at.v == last.v) continue;
    last = at;
    ended = !step(document_point(e, at));
  }
}

// The layer's rectangle follows the text, and the screen shows what the text covered before and
// covers now.
void step_refresh(TextRecord& r) {
  if (!r.layer) return;
  // Copied before the update, because the old rectangle is needed to erase what the text leaves
  // behind. The union then grows by two pixels on each side.
  ShortRect area = r.layer->bounds;
  r.update_layer_bounds();
  tbx_union_rect(&area, &r.layer->bounds, &area);
  tbx_inset_rect(&area, -2, -2);
  if (r.document) redraw_canvas_rect(r.document, &area, nullptr);
}

// The bounds depend on the origin, so they are brought up to date here before a step reads them.
void set_curve_origin(TextRecord& r, Point o) {
  r.placement->SetCurveOrigin(FloatPoint{static_cast<float>(o.h), static_cast<float>(o.v)});
  r.placement->UpdateBounds();
}

Point curve_origin(const TextRecord& r) {
  const FloatPoint o = r.placement->GetCurveOrigin();
  return Point{o.x, o.y};
}

}  // namespace

// Each step works from the values at the press, not from the previous step, so rounding does not
// build up and moving the pointer back restores the start.
void TextRecord::track_scale(const TextPointerEvent& event, int16_t handle) {
  if (!placement || !layer || !event.area || !event.port || handle < 0 || handle > 7) return;
  set_cursor_by_id(kScaleCursor[handle], 0);
  const ShortRect rect = layer->bounds;
  const Point p0 = document_point(event, event.window_point);
  const Point a = anchor_of(rect, handle);
  const Point o = curve_origin(*this);
  const double s0 = point_size, r0 = ratio;
  const bool horizontal = handle != 3 && handle != 7, vertical = handle != 1 && handle != 5;
  const bool proportional = handle % 2 == 0 && (event.modifiers & kTbxShiftKey);
  follow_pointer(*this, event, true, [&](Point p) {
    // A pointer exactly on the anchor ends the drag.
    if (p.h == a.h && p.v == a.v) return false;
    double gx = 1, gy = 1;
    // The factors compare the pointer's distance from the anchor with the distance at the press:
    // pressed 100 away and now 150 away gives 1.5. An axis on which the press was level with the
    // anchor has no such measure and stays at 1.
    if (p0.h != a.h) {
      gx = (p.h - a.h) / (p0.h - a.h);
      if (p0.v != a.v) gy = (p.v - a.v) / (p0.v - a.v);
    } else {
      if (p0.v == a.v) return false;
      gy = (p.v - a.v) / (p0.v - a.v);
    }
    // An axis the handle does not scale keeps its size, whatever the pointer does across it.
    if (!horizontal) gx = 1;
    if (!vertical) gy = 1;
    if (proportional) {
      // The rectangle's longer side decides the common factor, while each axis keeps its own sign
      // so that flips survive: 200 by 100 with gx 1.5 and gy -1.2 gives gy -1.5.
      if (rect.bottom - rect.top < rect.right - rect.left)
        gy = std::copysign(std::fabs(gx), gy);
      else
        gx = std::copysign(std::fabs(gy), gx);
    }
    // A zero factor would flatten the text, so this step is skipped and the drag goes on.
    if (gx == 0 || gy == 0) return true;
    // The origin scales about the anchor, which keeps the opposite edge or corner in place.
    set_curve_origin(*this, Point{a.h + (horizontal ? gx : 1) * (o.h - a.h), a.v + (vertical ? gy : 1) * (o.v - a.v)});
    // ratio splits the point size into a width share and a height share. Size 20 at ratio 0.5 with
    // the width doubled gives 20 + 10 = 30, and a ratio of 20 / 30.
    const double wpart = s0 * r0 * (horizontal ? gx : 1);
    const double hpart = s0 * (1 - r0) * (vertical ? gy : 1);
    set_point_size(static_cast<float>(wpart + hpart));
    show_text_point_size(layer);
    set_ratio(static_cast<float>(wpart / point_size));
    step_refresh(*this);
    return true;
  });
}

// Side handles only. A left or right handle turns the baseline and stretches the width; a top or
// bottom handle leans the letters and changes the height share. Each step starts again from the
// values at the press.
void TextRecord::track_skew(const TextPointerEvent& event, int16_t handle) {
  if (!placement || !layer || !event.area || !event.port || handle < 0 || handle > 7 || handle % 2 == 0) return;
  const bool sideways = handle == 1 || handle == 5;
  set_cursor_by_id(sideways ? kSkewSideCursor : kSkewTopCursor, 0);
  const Point pivot = anchor_of(layer->bounds, handle);
  const Point p0 = document_point(event, event.window_point);
  const Point o = curve_origin(*this);
  const double a0 = angle, s0 = point_size, k0 = slant, r0 = ratio;
  follow_pointer(*this, event, true, [&](Point p) {
    if ((p.h == pivot.h && p.v == pivot.v) || (p0.h == pivot.h && p0.v == pivot.v)) return true;
    const Point d{p.h - p0.h, p.v - p0.v};
    double new_angle = a0, new_slant = 0, size = 0, new_ratio = 0, t = 0;
    if (sideways) {
      const Point u{p.h - pivot.h, p.v - pivot.v}, w{p0.h - pivot.h, p0.v - pivot.v};
      const double lu = std::hypot(u.h, u.v), lw = std::hypot(w.h, w.v);
      // A press level with the pivot gives no measure of the move: the step is passed over.
      if (p0.h == pivot.h || lu == 0 || lw == 0) return true;
      // How far the origin lies from the pivot towards the pressed side: 0 at the pivot, 1 at the
      // press. The origin takes that share of the pointer's move.
      t = (o.h - pivot.h) / (p0.h - pivot.h);
      const Point uu{u.h / lu, u.v / lu}, ww{w.h / lw, w.v / lw};
      // Sine and cosine of the turn from the press direction to the pointer direction about the
      // pivot. v grows downwards, so a positive sine is a counterclockwise turn on screen.
      const double sn = ww.v * uu.h - uu.v * ww.h;
      const double cs = uu.v * ww.v + ww.h * uu.h;
      if (cs == 0) return true;
      new_angle = wrapped_angle(a0 + std::asin(std::clamp(sn, -1.0, 1.0)));
      // Taking the turn's tangent off the slant offsets the turned baseline, so the letters'
      // uprights keep their direction.
      new_slant = k0 - sn / cs;
      // Width share grows with the distance to the pivot, height share shrinks with the cosine.
      // Size 20, ratio 0.5, pointer from (100, 0) to (100, -100) off the pivot: 14.1 + 7.1 = 21.2,
      // ratio 0.67.
      const double wide = s0 * r0 * lu / lw;
      size = cs * s0 * (1 - r0) + wide;
      if (size == 0) return true;
      new_ratio = wide / size;
    } else {
      if (p0.v == pivot.v) return true;
      t = (o.v - pivot.v) / (p0.v - pivot.v);
      new_slant = k0 + d.h / (p0.v - pivot.v);
      // Only the height share scales. Size 20 at ratio 0.5, dragged from 100 to 150 off the pivot,
      // gives 10 + 15 = 25 and a ratio of 0.4.
      size = s0 * r0 + s0 * (1 - r0) * (p.v - pivot.v) / (p0.v - pivot.v);
      if (size == 0) return true;
      new_ratio = s0 * r0 / size;
    }
    set_curve_origin(*this, Point{o.h + t * d.h, o.v + t * d.v});
    set_slant(static_cast<float>(new_slant));
    set_angle(static_cast<float>(new_angle));
    set_point_size(static_cast<float>(size));
    show_text_point_size(layer);
    set_ratio(static_cast<float>(new_ratio));
    show_text_angle(true);
    step_refresh(*this);
    return true;
  });
}

// Corner handles only. The centre is fixed at the press, since the layer's rectangle changes as
// the text turns.
void TextRecord::track_rotate(const TextPointerEvent& event, int16_t handle) {
  if (!placement || !layer || !event.area || !event.port || handle < 0 || handle > 7 || handle % 2) return;
  set_cursor_by_id(kRotateCursor, 0);
  const ShortRect& b = layer->bounds;
  const Point c{(b.left + b.right) / 2.0f, (b.top + b.bottom) / 2.0f};
  const Point p0 = document_point(event, event.window_point);
  // The gap between the text's angle and the pointer's direction at the press; adding it back in
  // each step keeps the text from jumping to the pointer. v is negated because it grows downwards.
  const double offset = angle - std::atan2(-(p0.v - c.v), p0.h - c.h);
  double previous = angle;
  const bool shift_only = (event.modifiers & kTbxModifierMask) == kTbxShiftKey;
  follow_pointer(*this, event, false, [&](Point p) {
    if (p.h == c.h && p.v == c.v) return false;
    double theta = std::atan2(-(p.v - c.v), p.h - c.h) + offset;
    // Snaps the text's resulting angle, not the amount turned, to eighths of a turn: 0.9 becomes
    // 0.785.
    if (event.modifiers & kTbxShiftKey) theta = std::round(theta / kQuarterPi) * kQuarterPi;
    theta = wrapped_angle(theta);
    // Unlike the other drags this one is incremental: the origin is read afresh and turned by the
    // change since the last step, so previous must advance with each step.
    const double delta = theta - previous;
    previous = theta;
    const Point o = curve_origin(*this);
    const double dh = o.h - c.h, dv = o.v - c.v;
    set_curve_origin(*this, Point{c.h + dh * std::cos(delta) + dv * std::sin(delta),
                                  c.v + dv * std::cos(delta) - dh * std::sin(delta)});
    set_angle(static_cast<float>(theta));
    show_text_angle(true);
    if (shift_only || curve_mode == 0 || curve.Rotate(delta)) step_refresh(*this);
    return true;
  });
}

// Measures the glyphs themselves, not the layer's rectangle. When there is no laid-out text or the
// box is empty, the answer is false and out stays as it was.
bool text_layer_handle_box(const cruiser* text_layer, FloatRect* out) {
  const auto* t = dynamic_cast<const text_cruiser*>(text_layer);
  const TextRecord* r = t ? t->text_record : nullptr;
  if (!r || !r->placement) return false;
  const FloatRect b = r->placement->GetGlyphBounds();
  if (b.IsEmpty()) return false;
  *out = b;
  return true;
}
