/*
 * Places eight handles around a rectangle and finds the one under a point. The hit test builds the
 * points from the mask bounds and compares them with the point in window coordinates, so handles
 * keep their size at any zoom.
 */
#include "selection/selection_handles.h"

#include <cstdlib>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/selection_outline.h"
#include "windows/BrslEditArea.h"

void rect_handle_points(BrslEditArea* view, const ShortRect& r, ShortPoint out[8]) {
  const int16_t mid_h = static_cast<int16_t>((r.left + r.right) / 2);
  const int16_t mid_v = static_cast<int16_t>((r.top + r.bottom) / 2);
  // Points are given as {v, h}. For top 10, left 20, bottom 30, right 60 the middles are h 40 and
  // v 20, so handle 3 lies at {30, 40}.
  const ShortPoint doc[8] = {{r.top, r.left},    {mid_v, r.left},    {r.bottom, r.left}, {r.bottom, mid_h},
                             {r.bottom, r.right}, {mid_v, r.right}, {r.top, r.right},    {r.top, mid_h}};
  for (int i = 0; i < 8; ++i) out[i] = view ? view->DocPointToWindow(doc[i]) : doc[i];
}

int16_t handle_at(const ShortPoint points[8], ShortPoint p) {
  // The reach is inclusive: a handle at 100 is hit from 97 to 103.
  for (int16_t i = 0; i < 8; ++i)
    if (std::abs(p.h - points[i].h) <= kHandleReach && std::abs(p.v - points[i].v) <= kHandleReach) return i;
  return kNoHandle;
}

int16_t selection_outline_handle_hit(BrslEditArea* view, int32_t doc_h, int32_t doc_v) {
  canvas* c = view ? view->GetCanvas() : current_canvas;
  if (!c || selection_outline_length(c) == 0) return kNoHandle;
  const ShortRect& m = c->mask_bounds;
  if (m.right <= m.left || m.bottom <= m.top) return kNoHandle;
  ShortPoint points[8];
  rect_handle_points(view, m, points);
  const ShortPoint doc{static_cast<int16_t>(doc_v), static_cast<int16_t>(doc_h)};
  return handle_at(points, view ? view->DocPointToWindow(doc) : doc);
}
