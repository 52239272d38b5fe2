/*
 * Draws the editing marks in a window: a curve segment as a flattened polyline, and an anchor with
 * its handles. Points go from document to window coordinates before they are drawn, and a
 * FeedbackPort holds the window's port and clip while the painting lasts. A segment that may leave
 * the view passes through clipped_line_to, whose state in clipper() has to be set up beforehand
 * with the rectangle and the first point. In XOR mode the same call repeated takes the marks away
 * again, provided the view and the flags have not changed in between.
 */
#include "shapes/edit_feedback.h"

#include <algorithm>

#include "app/files/preferences.h"
#include "app/graphics/packed_colours.h"
#include "shapes/default_shape.h"
#include "shapes/segment_flattening.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kHalf = 0x8000;
constexpr int16_t kLeftOut = 1, kRightOut = 2, kAboveOut = 4, kBelowOut = 8;
constexpr uint32_t kLargeMarkers = 0x10;

// The polyline's clip rectangle in 16.16 window coordinates, the previous point and its out-code,
// and whether the pen already stands at a visible point.
struct Clipper {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  FixedPoint previous{};
  int16_t previous_code = 0;
  bool pen_inside = false;
};

Clipper& clipper() {
  static Clipper c;
  return c;
}

// Rounds halves upwards, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
int16_t whole(int32_t v) { return static_cast<int16_t>((v + kHalf) >> 16); }

int16_t out_code(const FixedPoint& p) {
  const Clipper& c = clipper();
  int16_t code = 0;
  // A point exactly on an edge counts as inside. The clipping loop relies on it: crossing returns
  // the edge's own coordinate, which clears that bit and lets the loop advance.
  if (p.x < c.left) code |= kLeftOut;
  else if (p.x > c.right) code |= kRightOut;
  if (p.y < c.top) code |= kAboveOut;
  else if (p.y > c.bottom) code |= kBelowOut;
  return code;
}

// Where the line from a to b crosses the edge its out-code names, moved along the line.
FixedPoint crossing(const FixedPoint& a, const FixedPoint& b, int16_t code) {
  const Clipper& c = clipper();
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  // Top and bottom are settled first, so a point beyond a corner may need a second round for the
  // side. With the top at 10, a line from (0, 0) to (40, 20) is cut at (20, 10). The test of dy
  // keeps the division from a zero divisor.
  if (code & (kAboveOut | kBelowOut)) {
    const int32_t y = (code & kAboveOut) ? c.top : c.bottom;
    return FixedPoint{dy ? a.x + tbx_fixed_mul(dx, tbx_fixed_div(y - a.y, dy)) : a.x, y};
  }
  const int32_t x = (code & kLeftOut) ? c.left : c.right;
  return FixedPoint{x, dx ? a.y + tbx_fixed_mul(dy, tbx_fixed_div(x - a.x, dx)) : a.y};
}

// The colours of the marks, from the shape preferences.
PackedRgb segment_colour() { return shape_preference_record().outline_color & 0x00FFFFFFu; }
PackedRgb selected_anchor_colour() { return shape_preference_record().selected_point_color & 0x00FFFFFFu; }
PackedRgb handle_colour() { return shape_preference_record().handle_color & 0x00FFFFFFu; }
bool large_markers() { return (curve_paint_flags() & kLargeMarkers) != 0; }

// The edit area's window is drawn into, clipped to what the area shows; the old port comes back.
class FeedbackPort {
 public:
  explicit FeedbackPort(BrslEditArea* area) {
    tbx_get_current_port(&saved_);
    if (TbxWindowRecord* w = area->GetToolboxWindow()) tbx_set_current_port(&w->port);
    ShortRect content{};
    edit_area_content_rect(area, content);
    tbx_clip_rect(&content);
    tbx_reset_pen();
  }
  ~FeedbackPort() {
    // The window's port is put in order while it is still current, and then the saved one is
    // brought back. The clip is opened wide rather than returned to what it was.
    tbx_reset_pen();
    set_fore_color_packed(0);
    tbx_clip_rect(&kTbxWideOpenRect);
    tbx_set_current_port(saved_);
  }
  FeedbackPort(const FeedbackPort&) = delete;
  FeedbackPort& operator=(const FeedbackPort&) = delete;

 private:
  TbxCGrafPort* saved_ = nullptr;
};

// A filled square or oval that XOR can take back: the pen covers the whole shape.
void xor_fill(const ShortRect& r, bool oval) {
  // The pen reaches past the middle from every side: a 4 by 4 square gets 4 / 2 + 1 = 3. A single
  // framing call then covers the inside as well, so repeating it restores what was there.
  const int16_t side = static_cast<int16_t>(std::max(r.right - r.left, r.bottom - r.top) / 2 + 1);
  tbx_set_pen_size(side, side);
  tbx_set_pen_mode(kTbxPatXor);
  if (oval) tbx_frame_oval(&r);
  else tbx_frame_rect(&r);
  // Back to one pixel, or the next handle's line would be drawn thick.
  tbx_set_pen_size(1, 1);
}

void draw_handle(BrslEditArea* area, const ShortPoint& anchor, const int32_t handle[2], bool xor_mode) {
  const ShortPoint h = area->DocFixedToWindowPoint(FixedPoint{handle[0], handle[1]});
  if (xor_mode) {
    tbx_set_pen_mode(kTbxPatXor);
    set_fore_color_packed(0);
  } else {
    tbx_set_pen_mode(kTbxPatCopy);
    set_fore_color_packed(handle_colour());
  }
  tbx_move_pen_to(anchor.h, anchor.v);
  tbx_draw_line_to(h.h, h.v);
  // Compared in window pixels, so a handle that rounds onto its anchor gets no knob either.
  if (h.h == anchor.h && h.v == anchor.v) return;
  // The knob spans 4 pixels, or 5 with large markers: around 50 it runs from 48 to 52 or 53.
  const int16_t before = 2, after = static_cast<int16_t>(large_markers() ? 3 : 2);
  const ShortRect knob{static_cast<int16_t>(h.v - before), static_cast<int16_t>(h.h - before),
                       static_cast<int16_t>(h.v + after), static_cast<int16_t>(h.h + after)};
  if (xor_mode) xor_fill(knob, true);
  else tbx_fill_oval(&knob);
}

}  // namespace

void clipped_line_to(const FixedPoint& to) {
  Clipper& c = clipper();
  const FixedPoint from = c.previous;
  FixedPoint a = from, b = to;
  int16_t code_a = c.previous_code, code_b = out_code(b);
  // The unclipped end point becomes the next start before any return, so a skipped line does not
  // break the chain.
  c.previous = to;
  c.previous_code = code_b;
  // Cut the line down to the rectangle, one crossed edge at a time.
  while (code_a | code_b) {
    // Both ends lie beyond the same edge: nothing can be visible, and the next visible line has to
    // begin with a move.
    if (code_a & code_b) {
      c.pen_inside = false;
      return;
    }
    if (code_a) {
      a = crossing(a, b, code_a);
      code_a = out_code(a);
    } else {
      b = crossing(a, b, code_b);
      code_b = out_code(b);
    }
  }
  // A line that enters the rectangle, or follows a skipped one, starts with a move.
  if (!c.pen_inside || !(a == from)) tbx_move_pen_to(whole(a.x), whole(a.y));
  tbx_draw_line_to(whole(b.x), whole(b.y));
  // The pen stands inside only when the line ended at the new point itself.
  c.pen_inside = code_b == 0 && b.x == to.x && b.y == to.y;
}

void draw_segment_feedback(BrslEditArea* area, const ShapeControlPoint& start, const ShapeControlPoint& next,
                           bool xor_mode) {
  if (!area) return;
  const ShortRect& view = area->ViewRect();
  Clipper& c = clipper();
  c.left = view.left * kOne;
  c.top = view.top * kOne;
  c.right = view.right * kOne - kHalf;
  c.bottom = view.bottom * kOne - kHalf;
  FixedPoint w[4];
  const int32_t* doc[4] = {start.anchor, start.out_control, start.in_control_next, next.anchor};
  for (int i = 0; i < 4; ++i) w[i] = area->DocFixedToWindowFixed(FixedPoint{doc[i][0], doc[i][1]});
  int32_t left = w[0].x, right = w[0].x, top = w[0].y, bottom = w[0].y;
  for (const FixedPoint& p : w) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  // A Bezier curve stays within the box of its four control points, so a box inside the view means
  // that no clipping is needed.
  const bool inside = left >= c.left && right <= c.right && top >= c.top && bottom <= c.bottom;
  if (!alloc_flatten_buffers()) return;
  flatten_reset();
  const int32_t p0[2] = {w[0].x, w[0].y}, c1[2] = {w[1].x, w[1].y}, c2[2] = {w[2].x, w[2].y}, p3[2] = {w[3].x, w[3].y};
  flatten_segment(p0, c1, c2, p3, kOne);
  const int32_t* pairs = flattened_pairs();
  const int16_t count = flatten_out.count;
  if (!pairs || count <= 0) return;
  // Made after the early returns for failed buffers or an empty result, so those leave port and
  // clip untouched.
  FeedbackPort port(area);
  if (xor_mode) {
    tbx_set_pen_mode(kTbxPatXor);
    set_fore_color_packed(0);
  } else {
    set_fore_color_packed(segment_colour());
  }
  if (inside) {
    tbx_move_pen_to(whole(pairs[0]), whole(pairs[1]));
    for (int16_t i = 1; i < count; ++i) tbx_draw_line_to(whole(pairs[2 * i]), whole(pairs[2 * i + 1]));
    return;
  }
  c.previous = FixedPoint{pairs[0], pairs[1]};
  c.previous_code = out_code(c.previous);
  c.pen_inside = c.previous_code == 0;
  if (c.pen_inside) tbx_move_pen_to(whole(pairs[0]), whole(pairs[1]));
  for (int16_t i = 1; i < count; ++i) clipped_line_to(FixedPoint{pairs[2 * i], pairs[2 * i + 1]});
}

void draw_segment_feedback_at(BrslEditArea* area, const ShapeControlPoint* start, const ShapeControlPoint* next,
                              bool xor_mode) {
  if (start && next) draw_segment_feedback(area, *start, *next, xor_mode);
}

void draw_point_feedback(BrslEditArea* area, const ShapeControlPoint& point, const ShapeControlPoint* before,
                         bool xor_mode) {
  if (!area) return;
  FeedbackPort port(area);
  const ShortPoint anchor = area->DocFixedToWindowPoint(FixedPoint{point.anchor[0], point.anchor[1]});
  if (xor_mode) set_fore_color_packed(0);
  // The incoming handle is stored with the previous point, as in_control_next, and shows by that
  // point's segment flag; with no previous point it is left out.
  if (before && (before->point_flags & POINT_SEGMENT_SELECTED)) draw_handle(area, anchor, before->in_control_next, xor_mode);
  if (point.point_flags & POINT_SEGMENT_SELECTED) draw_handle(area, anchor, point.out_control, xor_mode);
  const bool large = large_markers();
  ShortPoint centre = anchor;
  if (!large) {
    // The pixel's centre: half a pixel of the view in document units.
    const int32_t half = area->InverseZoom() / 2;
    centre = area->DocFixedToWindowPoint(FixedPoint{point.anchor[0] + half, point.anchor[1] + half});
  }
  // Seven pixels across when large, four when small: around 100 these are 97 to 104 and 98 to 102.
  const int16_t before_px = large ? 3 : 2, after_px = large ? 4 : 2;
  const ShortRect square{static_cast<int16_t>(centre.v - before_px), static_cast<int16_t>(centre.h - before_px),
                         static_cast<int16_t>(centre.v + after_px), static_cast<int16_t>(centre.h + after_px)};
  const bool selected = (point.point_flags & POINT_SELECTED) != 0;
  if (xor_mode) {
    if (selected) {
      xor_fill(square, false);
    } else {
      tbx_set_pen_mode(kTbxPatXor);
      tbx_frame_rect(&square);
    }
    return;
  }
  tbx_set_pen_mode(kTbxPatCopy);
  if (selected) {
    set_fore_color_packed(selected_anchor_colour());
    tbx_fill_rect(&square);
  } else {
    // The inside is erased so that the curve and handle lines do not show through an unselected
    // anchor.
    tbx_erase_rect(&square);
    set_fore_color_packed(segment_colour());
    tbx_frame_rect(&square);
  }
}
