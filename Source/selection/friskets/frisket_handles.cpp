/*
 * Places, draws and hit-tests the eight handles of a frisket's bounds. frisket_handle_point gives
 * the positions for both drawing and hit testing, so a handle is caught where it is seen. Hit
 * testing stays in 16.16 document units and scales the pixel reach by the view's inverse zoom,
 * while drawing converts each point to window pixels. The view to draw in travels through the
 * shared edit state, because a walk operation receives nothing but the frisket.
 */
#include "selection/friskets/frisket_handles.h"

#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/friskets/frisket_walks.h"
#include "tbx_draw.h"
#include "windows/BrslEditArea.h"

namespace {

// The handle squares reach 2 window pixels before the handle's point and 3 after it.
constexpr int16_t kHandleBefore = 2;
constexpr int16_t kHandleAfter = 3;

// From the back, the member rule of the handles: only marked friskets count, a closed group with
// its own bounds, an open group through its members.
bool handle_walk(ListHead& list, const LongPoint& p, int32_t unit, int16_t* handle) {
  if (list_head_empty(list)) return false;
  for (ListNode* n = list.prev; n != &list; n = n->prev) {
    Frisket* f = Frisket::from_link(n);
    // An open group's own mark and bounds are ignored here; a miss among its children goes on to
    // the previous frisket of this list.
    if (f->is_group && f->is_open) {
      if (handle_walk(f->children, p, unit, handle)) return true;
      continue;
    }
    if (!(f->flags & kFrisketMarked)) continue;
    const int16_t k = frisket_bounds_handle_at(f->bounds, p, unit);
    if (k >= 0) {
      *handle = k;
      return true;
    }
  }
  return false;
}

}  // namespace

FixedPoint frisket_handle_point(const LongRect& b, int16_t k) {
  // Summed in 64 bits, since two large 16.16 edges can overflow 32. Edges at 1.0 and 4.0 give
  // 0x28000, which is 2.5.
  const int32_t mid_h = static_cast<int32_t>((int64_t{b.left} + b.right) / 2);
  const int32_t mid_v = static_cast<int32_t>((int64_t{b.top} + b.bottom) / 2);
  switch (k) {
    case 0: return {b.left, b.top};
    case 1: return {b.left, mid_v};
    case 2: return {b.left, b.bottom};
    case 3: return {mid_h, b.bottom};
    case 4: return {b.right, b.bottom};
    case 5: return {b.right, mid_v};
    case 6: return {b.right, b.top};
    default: return {mid_h, b.top};
  }
}

int16_t frisket_bounds_handle_at(const LongRect& bounds, const LongPoint& p, int32_t unit) {
  // With a unit of 0x10000, a handle at x = 10.0 is caught strictly between 8.0 and 13.0.
  const int64_t before = int64_t{kHandleBefore} * unit, after = int64_t{kHandleAfter} * unit;
  for (int16_t k = 0; k < kFrisketHandleCount; ++k) {
    const FixedPoint h = frisket_handle_point(bounds, k);
    if (h.x - before < p.h && p.h < h.x + after && h.y - before < p.v && p.v < h.y + after) return k;
  }
  return -1;
}

// *handle is written on a hit only; after false it keeps its old value.
bool hit_test_frisket_handles(BrslEditArea* view, const LongPoint& point, int16_t* handle) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || !handle || list_head_empty(c->frisket_list)) return false;
  return handle_walk(c->frisket_list, point, view->InverseZoom(), handle);
}

Frisket* invert_frisket_handles(Frisket* f) {
  BrslEditArea* area = frisket_edit_state().handle_edit_area;
  if (!f || !area) return nullptr;
  for (int16_t k = 0; k < kFrisketHandleCount; ++k) {
    const ShortPoint w = area->DocFixedToWindowPoint(frisket_handle_point(f->bounds, k));
    const ShortRect square{static_cast<int16_t>(w.v - kHandleBefore), static_cast<int16_t>(w.h - kHandleBefore),
                           static_cast<int16_t>(w.v + kHandleAfter), static_cast<int16_t>(w.h + kHandleAfter)};
    tbx_invert_rect(&square);
  }
  return nullptr;
}

void invert_marked_frisket_handles(BrslEditArea* view, canvas* c) {
  if (!c || list_head_empty(c->frisket_list)) return;
  FeedbackPort port(view);
  if (!port.ready()) return;
  // Set before the walk: invert_frisket_handles draws nothing while this is null.
  frisket_edit_state().handle_edit_area = view;
  for_each_member_frisket(c->frisket_list, invert_frisket_handles, false, true);
}
