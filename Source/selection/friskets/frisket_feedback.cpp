/*
 * Draws drag feedback into a window with exclusive-or pens. The functions that take a view open a
 * FeedbackPort for the length of the call, convert document coordinates through the view and draw;
 * invert_target_frame takes a window and switches the port itself. Since window positions are
 * worked out anew in each call, the erasing call needs the same arguments and an unchanged view.
 * Only the oval marquee remembers what it drew.
 */
#include "selection/friskets/frisket_feedback.h"

#include <algorithm>

#include "selection/frisket.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

FeedbackPort::FeedbackPort(BrslEditArea* view) {
  // Without a view or window nothing is switched and ready_ stays false, so the destructor has
  // nothing to undo and callers must check ready() before drawing.
  TbxWindowRecord* window = view ? view->GetToolboxWindow() : nullptr;
  if (!window) return;
  tbx_get_current_port(&saved_);
  tbx_set_current_port(&window->port);
  ShortRect content{};
  tbx_clip_rect(&edit_area_content_rect(view, content));
  tbx_reset_pen();
  ready_ = true;
}

FeedbackPort::~FeedbackPort() {
  if (!ready_) return;
  tbx_reset_pen();
  const ShortRect wide_open{-16000, -16000, 16000, 16000};
  // The clip is widened before the port is switched back, so the change falls on the window's port
  // and not on the saved one.
  tbx_clip_rect(&wide_open);
  tbx_set_current_port(saved_);
}

namespace {

void grey_pen() {
  tbx_set_pen_mode(kTbxPatXor);
  tbx_set_pen_pattern(&kHalfGreyPattern);
}

}  // namespace

// There is no view here to give a content rectangle, so the window's clip is used as it stands.
void invert_target_frame(TbxWindowRecord* window, const ShortRect& rect) {
  if (!window) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_reset_pen();
  tbx_set_pen_size(2, 2);
  tbx_set_pen_pattern(&kHalfGreyPattern);
  tbx_set_pen_mode(kTbxNotPatXor);
  tbx_frame_rect(&rect);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

void invert_grey_frame(BrslEditArea* view, const ShortRect& window_rect) {
  FeedbackPort port(view);
  if (!port.ready()) return;
  grey_pen();
  tbx_frame_rect(&window_rect);
}

void invert_grey_region(BrslEditArea* view, TbxRgnHandle region) {
  FeedbackPort port(view);
  if (!port.ready() || !region) return;
  grey_pen();
  tbx_frame_region(region);
}

void invert_document_rect_edges(BrslEditArea* view, const ShortRect& r) {
  FeedbackPort port(view);
  if (!port.ready()) return;
  tbx_set_pen_mode(kTbxPatXor);
  // The corners run clockwise from the top left, each given as vertical, then horizontal.
  const ShortPoint corners[4] = {view->DocPointToWindow(ShortPoint{r.top, r.left}),
                                 view->DocPointToWindow(ShortPoint{r.top, r.right}),
                                 view->DocPointToWindow(ShortPoint{r.bottom, r.right}),
                                 view->DocPointToWindow(ShortPoint{r.bottom, r.left})};
  tbx_move_pen_to(corners[0].h, corners[0].v);
  // The modulo brings the fourth step back to corner 0 and closes the rectangle.
  for (int i = 1; i <= 4; ++i) tbx_draw_line_to(corners[i % 4].h, corners[i % 4].v);
}

void invert_rect_outline(BrslEditArea* view, const ShortRect& r, int32_t dx, int32_t dy) {
  // Adding half before the shift rounds to the nearest pixel: 0x18000 (1.5) gives 2, 0x17FFF gives
  // 1.
  const int16_t h = static_cast<int16_t>((dx + 0x8000) >> 16), v = static_cast<int16_t>((dy + 0x8000) >> 16);
  invert_document_rect_edges(view, ShortRect{static_cast<int16_t>(r.top + v), static_cast<int16_t>(r.left + h),
                                             static_cast<int16_t>(r.bottom + v), static_cast<int16_t>(r.right + h)});
}

namespace {

// Squared window distance below which a point adds nothing to the drawn outline.
constexpr int32_t kOutlineStepSquared = 24;

void draw_frisket_outline(BrslEditArea* view, const Frisket& f, int32_t dx, int32_t dy) {
  // last_point is an index and is limited to the points stored; an empty vector gives -1, which
  // fails the test below, as does a single point.
  const int32_t last = std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
  if (!f.is_group && last > 0 && (f.flags & kFrisketActive)) {
    tbx_set_pen_mode(kTbxPatXor);
    ShortPoint drawn = view->DocFixedToWindowPoint(FixedPoint{f.points[0].h + dx, f.points[0].v + dy});
    tbx_move_pen_to(drawn.h, drawn.v);
    for (int32_t i = 1; i <= last; ++i) {
      const FrisketPoint& p = f.points[static_cast<size_t>(i)];
      const ShortPoint w = view->DocFixedToWindowPoint(FixedPoint{p.h + dx, p.v + dy});
      const int32_t ddh = w.h - drawn.h, ddv = w.v - drawn.v;
      // The distance is measured from the last point drawn to, so short steps add up until they
      // pass the limit: (4, 2) gives 20 and is skipped, (4, 3) gives 25 and is drawn. The final
      // point is always drawn so the outline reaches its end.
      if (ddh * ddh + ddv * ddv > kOutlineStepSquared || i == last) {
        tbx_draw_line_to(w.h, w.v);
        drawn = w;
      }
    }
    tbx_reset_pen();
  }
  // Members are visited even if f itself drew nothing, since a group has no outline of its own
  // here. A null next, as in an unlinked head, ends the loop at once.
  for (const ListNode* n = f.children.next; n && n != &f.children; n = n->next)
    draw_frisket_outline(view, *Frisket::from_link(n), dx, dy);
}

}  // namespace

void invert_frisket_outline(BrslEditArea* view, const Frisket* f, int32_t dx, int32_t dy) {
  FeedbackPort port(view);
  if (port.ready() && f) draw_frisket_outline(view, *f, dx, dy);
}

void invert_active_frisket_outlines(BrslEditArea* view, const ListHead& list, int32_t dx, int32_t dy) {
  // One port serves the whole list, so the window is switched and restored once.
  FeedbackPort port(view);
  if (!port.ready() || !list.next) return;
  for (const ListNode* n = list.next; n != &list; n = n->next) draw_frisket_outline(view, *Frisket::from_link(n), dx, dy);
}

void invert_fixed_quad(BrslEditArea* view, const FixedPoint corners[4]) {
  FeedbackPort port(view);
  if (!port.ready()) return;
  grey_pen();
  ShortPoint w[4];
  for (int i = 0; i < 4; ++i) w[i] = view->DocFixedToWindowPoint(corners[i]);
  tbx_move_pen_to(w[0].h, w[0].v);
  for (int i = 1; i <= 4; ++i) tbx_draw_line_to(w[i % 4].h, w[i % 4].v);
}

void oval_marquee_points(const ShortRect& r, int32_t unit, FixedPoint out[kOvalMarqueePoints]) {
  constexpr int32_t kAngleStep = 8235;
  // The axes are shortened by one window pixel because the pen marks the pixel right of and below
  // its point. A width of 100 at 100 % gives a half axis of 49.5 and points from 0 to 99.
  const int32_t a = ((r.right - r.left) * 0x10000 - unit) >> 1;
  const int32_t b = ((r.bottom - r.top) * 0x10000 - unit) >> 1;
  const int32_t cx = r.left * 0x10000 + a, cy = r.top * 0x10000 + b;
  for (int k = 0; k < kOvalMarqueePoints; ++k) {
    const int32_t angle = k * kAngleStep;
    // The shift by 14 takes sine and cosine from 30 fraction bits to the 16 that the multiply
    // expects.
    out[k] = FixedPoint{cx + tbx_fixed_mul(a, tbx_fixed_cos(angle) >> 14), cy + tbx_fixed_mul(b, tbx_fixed_sin(angle) >> 14)};
  }
}

namespace {

// What is needed to invert the same oval again; one record serves all views.
struct ShownOval {
  bool shown = false;
  BrslEditArea* view = nullptr;
  ShortRect rect;
};

ShownOval& shown_oval() {
  static ShownOval oval;
  return oval;
}

void invert_oval(BrslEditArea* view, const ShortRect& r) {
  FixedPoint points[kOvalMarqueePoints];
  oval_marquee_points(r, view->InverseZoom(), points);
  tbx_set_pen_mode(kTbxPatXor);
  const ShortPoint first = view->DocFixedToWindowPoint(points[0]);
  tbx_move_pen_to(first.h, first.v);
  // No closing line is drawn: the last point lies at 50 * 8235 = 411750, and a full turn is about
  // 411775.
  for (int k = 1; k < kOvalMarqueePoints; ++k) {
    const ShortPoint w = view->DocFixedToWindowPoint(points[k]);
    tbx_draw_line_to(w.h, w.v);
  }
}

}  // namespace

void invert_oval_marquee(BrslEditArea* view, const ShortRect* r, bool erase_only) {
  FeedbackPort port(view);
  if (!port.ready()) return;
  ShownOval& oval = shown_oval();
  // The old oval goes first, from its remembered rectangle, so a caller passes just the new one. A
  // null rectangle works like erase_only.
  if (oval.shown && oval.view == view) invert_oval(view, oval.rect);
  oval.shown = false;
  if (erase_only || !r) return;
  invert_oval(view, *r);
  oval = ShownOval{true, view, *r};
}
