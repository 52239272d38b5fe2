/*
 * Turns a frisket's 16.16 bounds into a window rectangle and marks that rectangle for repaint in
 * the current edit area. Both repaint functions rely on frisket_window_rect, which writes its
 * result only on success.
 */
#include "selection/friskets/frisket_areas.h"

#include <algorithm>

#include "document/tree/picture.h"
#include "effects/paths/path_outlines.h"
#include "selection/frisket.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

bool frisket_window_rect(BrslEditArea* area, const Frisket* f, ShortRect* out) {
  if (!area || !f || !out) return false;
  LongRect b = f->bounds;
  if ((f->flags & kFrisketCurved) && !f->control_points.empty()) compute_path_curve_bounds(*f, b);
  if (b.right < b.left || b.bottom < b.top) return false;
  // All four corners are mapped and their extremes taken, so the rectangle encloses them whatever
  // order they have in the window.
  const FixedPoint corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  // Starts inside out, so that the first corner sets all four sides.
  ShortRect r{32767, 32767, -32767, -32767};
  for (const FixedPoint& corner : corners) {
    const ShortPoint w = area->DocFixedToWindowPoint(corner);
    r.left = std::min(r.left, w.h), r.right = std::max(r.right, w.h);
    r.top = std::min(r.top, w.v), r.bottom = std::max(r.bottom, w.v);
  }
  ++r.right;
  ++r.bottom;
  // A negative inset grows the rectangle: corners at 10 and 20 give 10 to 21 above and 5 to 26
  // here.
  tbx_inset_rect(&r, -kFrisketAreaMargin, -kFrisketAreaMargin);
  *out = r;
  return true;
}

int invalidate_frisket_area(const Frisket* f) {
  BrslEditArea* area = current_edit_area();
  if (!area) return 0;
  ShortRect window{};
  if (!frisket_window_rect(area, f, &window)) return 1;
  area->InvalidateArea(window);
  return 2;
}

void invalidate_inactive_friskets(picture* p) {
  if (!p || list_head_empty(p->frisket_list)) return;
  for (ListNode* n = p->frisket_list.next; n != &p->frisket_list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if (!(f->flags & kFrisketActive)) invalidate_frisket_area(f);
  }
}
