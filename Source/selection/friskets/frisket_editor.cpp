/*
 * Turns a press on a document into an edit of its friskets or of its mask. With an empty frisket
 * list a press inside the selection converts or drags the mask; otherwise the handles are tried
 * first, then outlines and interiors, and a press that hits nothing starts a marquee. Marks are
 * settled before the move drag begins, because that drag works on the marked friskets. The record
 * from frisket_edit_state carries the test point, the hit, the toggle flag and the marquee from
 * one step to the next.
 */
#include "selection/friskets/frisket_editor.h"

#include <algorithm>

#include "app/values/long_rects.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "effects/paths/frisket_proximity.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/friskets/frisket_handles.h"
#include "selection/friskets/frisket_move_drag.h"
#include "selection/friskets/frisket_rows.h"
#include "selection/friskets/frisket_script_records.h"
#include "selection/friskets/frisket_transform_drags.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_readouts.h"
#include "selection/selection_to_path.h"
#include "selection/shape_selections.h"
#include "tools/tool.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;
using Vantyr::Brisal::Tools::kAlt;
using Vantyr::Brisal::Tools::kCtrl;
using Vantyr::Brisal::Tools::kShift;

namespace {

// A press this near an outline (in window pixels) picks its frisket.
constexpr int32_t kOutlineReach = 2;
// A marquee narrower and lower than this marks nothing.
constexpr int16_t kSmallestMarquee = 3;

// Whole document pixels to 16.16: 3 becomes 0x30000. Multiplying also handles negative
// coordinates, which a left shift would not do in every language version.
LongPoint fixed_of(const DocMousePoint& point) { return LongPoint{point.doc_h * 0x10000, point.doc_v * 0x10000}; }

// The frisket under a point: the nearest outline within reach, else the one that holds it.
Frisket* frisket_at(BrslEditArea* view, canvas* c, const LongPoint& outline_point, const LongPoint& press) {
  // The reach is scaled by the document units per window pixel, so it stays two window pixels at
  // any zoom: at 200 % it is one document pixel.
  if (Frisket* near = find_nearest_frisket_outline(c->frisket_list, outline_point, kOutlineReach * view->InverseZoom()))
    return near;
  if (list_head_empty(c->frisket_list)) return nullptr;
  FrisketEditState& s = frisket_edit_state();
  // The hit test takes just the frisket, so the point to look for reaches it through the shared
  // record.
  s.test_point = press;
  s.hit = nullptr;
  // Row order: from the back, each open group's members right after it.
  reset_frisket_walk();
  walk_friskets(
      c, [](Frisket* f, int16_t, int16_t) { return static_cast<int16_t>(hit_frisket_at_test_point(f)); }, 1);
  // The hit counts only if the walk was stopped; a walk that ran to its end found nothing.
  return frisket_walk_state().stopped ? s.hit : nullptr;
}

// With toggle a second call undoes the first, so a caller must reach each frisket just once per
// gesture.
void mark(Frisket* f, bool toggle) {
  if (toggle)
    f->flags ^= kFrisketMarked;
  else
    f->flags |= kFrisketMarked;
}

void marquee_select_members(ListHead& list, const LongRect& r, bool toggle) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    // An open group is never marked itself, its members are tested one by one; a closed group is
    // tested and marked as a whole.
    if (f->is_group && f->is_open) {
      marquee_select_members(f->children, r, toggle);
      continue;
    }
    // The test uses the bounds, not the outline, so touching an empty corner of the bounding box
    // is enough.
    if (!long_rect_disjoint(f->bounds, r)) mark(f, toggle);
  }
}

// Copies each marked node in front of it; the copy takes the mark. A copy that cannot be made
// leaves its source marked and links nothing.
void duplicate_marked(ListHead& list) {
  if (list_head_empty(list)) return;
  // Runs backwards with the predecessor saved before anything is linked. With A, B and B marked,
  // the list becomes A, copy, B and the walk goes on at A, so no copy is copied again.
  for (ListNode* n = list.prev; n != &list;) {
    ListNode* before = n->prev;
    Frisket* f = Frisket::from_link(n);
    n = before;
    if (f->is_group && f->is_open) {
      duplicate_selected_members(f->children);
      continue;
    }
    if (!(f->flags & kFrisketMarked)) continue;
    Frisket* copy = duplicate_frisket(*f);
    if (!copy) continue;
    // The mark moves to the copy so that a following move drag takes the copy along and leaves the
    // source in place.
    copy->flags |= kFrisketMarked;
    f->flags &= ~kFrisketMarked;
    // Between the source and its predecessor: the walk has already passed that place.
    ListNode* prev = f->link.prev;
    // If the source comes first, prev is the list head itself, so the copy becomes the first entry
    // without a special case.
    copy->link.prev = prev;
    copy->link.next = &f->link;
    prev->next = &copy->link;
    f->link.prev = &copy->link;
  }
}

}  // namespace

// Also the way duplicate_marked descends into open groups, which keeps each copy in the group of
// its source.
void duplicate_selected_members(ListHead& members) { duplicate_marked(members); }

int32_t drag_selection_mask(DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view || !point.port) return 0;
  ShortRect frame{};
  view->DocRectToWindowBounds(c->mask_bounds, frame);
  invert_grey_frame(view, frame);
  ShortPoint last = press_window_point(point);
  const ShortPoint end = follow_view_drag(point, [&](ShortPoint at, bool) {
    // The frame must be inverted at its old place before its coordinates change, or the old frame
    // would stay on screen.
    invert_grey_frame(view, frame);
    frame.left = static_cast<int16_t>(frame.left + at.h - last.h), frame.right = static_cast<int16_t>(frame.right + at.h - last.h);
    frame.top = static_cast<int16_t>(frame.top + at.v - last.v), frame.bottom = static_cast<int16_t>(frame.bottom + at.v - last.v);
    last = at;
    invert_grey_frame(view, frame);
    report_selection_bounds(true);
  });
  invert_grey_frame(view, frame);
  const ShortPoint released = view->WindowPointToDoc(end);
  // The mask moves once, by the document distance: pressed at 40 and released at 52 gives 12. A
  // click without movement translates nothing.
  const int32_t dh = released.h - point.doc_h, dv = released.v - point.doc_v;
  if (dh == 0 && dv == 0) return 0;
  translate_selection(static_cast<int16_t>(dh), static_cast<int16_t>(dv));
  return 0;
}

void marquee_select_friskets(DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view) return;
  FrisketEditState& s = frisket_edit_state();
  // ShortPoint takes the vertical coordinate first.
  s.marquee_anchor = s.marquee_point = ShortPoint{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)};
  s.marquee_shown = 0;
  follow_view_drag(point, [&](ShortPoint at, bool) {
    if (guides_snap(c)) snap_point_to_guides(c, &at);
    const ShortPoint p = view->WindowPointToDoc(at);
    // When zoomed in, several window positions fall on one document pixel; redrawing for them
    // would only flicker.
    if (p.h == s.marquee_point.h && p.v == s.marquee_point.v) return;
    if (s.marquee_shown) invert_document_rect_edges(view, s.marquee_rect);
    // Cleared before the anchor test, so a pointer that returns to its starting pixel leaves no
    // marquee and the gesture ends like a click.
    s.marquee_shown = 0;
    s.marquee_point = p;
    if (p.h == s.marquee_anchor.h && p.v == s.marquee_anchor.v) return;
    s.marquee_rect = rect_between(s.marquee_anchor, p);
    invert_document_rect_edges(view, s.marquee_rect);
    s.marquee_shown = 1;
  });
  if (!s.marquee_shown) {
    update_menu_state();
    return;
  }
  invert_document_rect_edges(view, s.marquee_rect);
  s.marquee_shown = 0;
  const ShortRect& r = s.marquee_rect;
  // Both sides must be small to be refused: 2 by 40 pixels still marks, 2 by 2 does not.
  if (r.right - r.left < kSmallestMarquee && r.bottom - r.top < kSmallestMarquee) return;
  // Bounds are 16.16, so the pixel rectangle is converted; the order here is left, top, right,
  // bottom.
  const LongRect box{r.left * 0x10000, r.top * 0x10000, r.right * 0x10000, r.bottom * 0x10000};
  set_frisket_outlines_shown(view, false);
  marquee_select_members(c->frisket_list, box, s.toggle != 0);
  set_frisket_outlines_shown(view, true);
  sync_draw_mode_with_selection(1);
  update_menu_state();
}

int32_t frisket_edit_mouse_down(DocMousePoint& point, bool path_adjuster) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view) return 0;
  const uint32_t m = point.modifiers;
  if (list_head_empty(c->frisket_list)) {
    if (!point_in_selection(c, point.doc_h, point.doc_v, nullptr)) return 0;
    // Both modifiers are needed to convert the mask; one alone falls through to the drag.
    if ((m & (kCtrl | kAlt)) == (kCtrl | kAlt)) {
      convert_mask_to_frisket(view);
      report_selection_bounds(false);
      return 0;
    }
    return drag_selection_mask(point);
  }
  const LongPoint press = fixed_of(point);
  int16_t handle = -1;
  if (path_adjuster && hit_test_frisket_handles(view, press, &handle)) {
    if (m & kCtrl) {
      // Odd handles skew and even ones rotate: 3 skews, 4 rotates.
      if (handle & 1)
        skew_friskets_drag(point, handle);
      else
        rotate_friskets_drag(point);
      // Turned or slanted, the selection is no longer a plain rectangle.
      c->has_sel_rect = 0;
      return 0;
    }
    begin_frisket_scale(point, handle);
    return 1;
  }
  ShortPoint window = press_window_point(point);
  if (guides_snap(c)) snap_point_to_guides(c, &window);
  const FixedPoint snapped = view->WindowPointToDocFixed(window);
  // The outline test gets the point snapped to the guides, the interior test the raw press.
  Frisket* hit = frisket_at(view, c, LongPoint{snapped.x, snapped.y}, press);
  const bool shift = (m & kShift) != 0;
  const bool marked = hit && (hit->flags & kFrisketMarked);
  FrisketEditState& s = frisket_edit_state();
  // False only for a press without shift on a marked frisket, so several marked friskets can be
  // dragged together without losing their marks. A press that hits nothing is always a change, so
  // the toggle flag is fresh when the marquee reads it.
  const bool marking_changes = !(marked && !shift);
  if (marking_changes) {
    s.toggle = shift ? 1 : 0;
    if (!shift) {
      set_frisket_outlines_shown(view, false);
      clear_frisket_marks();
      update_menu_state();
      sync_draw_mode_with_selection(1);
    }
  }
  if (!hit) {
    marquee_select_friskets(point);
    return 0;
  }
  if (marking_changes) {
    // Without shift the outlines were hidden above, before the old marks were cleared.
    if (shift) set_frisket_outlines_shown(view, false);
    const FixedPoint unsnapped = view->WindowPointToDocFixed(press_window_point(point));
    // Looked up again at the unsnapped position, so the pull of a guide does not decide which
    // frisket gets the mark.
    if (Frisket* again = frisket_at(view, c, LongPoint{unsnapped.x, unsnapped.y}, press)) mark(again, s.toggle != 0);
    set_frisket_outlines_shown(view, true);
  }
  update_menu_state();
  // A shift press changes marks and never starts a move.
  if (shift) return 0;
  if (m & kAlt) duplicate_marked(c->frisket_list);
  move_friskets_drag(point);
  return 0;
}
