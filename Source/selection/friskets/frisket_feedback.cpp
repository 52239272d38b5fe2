#include "selection/friskets/frisket_feedback.h"

#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"

FeedbackPort::FeedbackPort(BrslEditArea* view) {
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
  tbx_clip_rect(&wide_open);
  tbx_set_current_port(saved_);
}

namespace {

void grey_pen() {
  tbx_set_pen_mode(kTbxPatXor);
  tbx_set_pen_pattern(&kHalfGreyPattern);
}

}  // namespace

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
  const ShortPoint corners[4] = {view->DocPointToWindow(ShortPoint{r.top, r.left}),
                                 view->DocPointToWindow(ShortPoint{r.top, r.right}),
                                 view->DocPointToWindow(ShortPoint{r.bottom, r.right}),
                                 view->DocPointToWindow(ShortPoint{r.bottom, r.left})};
  tbx_move_pen_to(corners[0].h, corners[0].v);
  for (int i = 1; i <= 4; ++i) tbx_draw_line_to(corners[i % 4].h, corners[i % 4].v);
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
