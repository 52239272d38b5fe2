/*
 * Shifts a canvas's friskets, then rebuilds what depends on them in order: the mask, the marquee,
 * and last the reported bounds.
 */
#include "selection/frisket_nudge.h"

#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"

namespace {

bool marked_in(const ListHead& list) {
  for (const ListNode* n = list.next; n && n != &list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    // Either bit counts, and a group also counts through its members; the holes of an outline are
    // not looked at.
    if (f->flags & (kFrisketMarked | kFrisketBusy)) return true;
    if (f->is_group && marked_in(f->children)) return true;
  }
  return false;
}

void move_list(ListHead& list, FixedPoint offset) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) offset_frisket(Frisket::from_link(n), offset);
}

}  // namespace

bool canvas_has_marked_frisket(canvas* c) { return c && marked_in(c->frisket_list); }

void nudge_friskets(canvas* c, FixedPoint offset, bool) {
  if (!c) return;
  move_list(c->frisket_list, offset);
  // mask_bounds goes in as the old area and comes back through the last argument as the new one,
  // so the marquee can only be copied afterwards.
  clear_and_rasterize_friskets(c, c->mask_bounds, c->frisket_list, &c->mask_bounds);
  c->selection_state.marquee = c->mask_bounds;
  c->selection_state.mask_selection = 0;
  report_selection_bounds(true);
}
