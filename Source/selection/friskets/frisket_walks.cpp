/*
 * Walks circular frisket lists recursively. A frisket's children are its members when it is a
 * group and its holes otherwise; member_walk leaves the holes alone. Walks that take an operation
 * go from the back of the list, and apply moves the mark; the other passes run forward and change
 * or read the fields directly. Marked and active are separate bits: activation turns the first
 * into the second, and deactivation on a layer turns it back.
 */
#include "selection/friskets/frisket_walks.h"

#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "app/values/long_rects.h"
#include "selection/friskets/frisket_edit_state.h"

namespace {

// Runs the operation on one frisket and passes the mark on to a frisket it returns.
Frisket* apply(Frisket* f, FrisketOperation op, Frisket*& last) {
  Frisket* v = op(f);
  last = v;
  if (v) {
    // Clearing before setting matters when the operation returns f itself, which then stays
    // marked. f is still written to here, so an operation that returns a frisket must leave f
    // alive.
    f->flags &= ~kFrisketMarked;
    v->flags |= kFrisketMarked;
  }
  return v;
}

void member_walk(ListHead& list, FrisketOperation op, bool all, bool whole_groups, Frisket*& last) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.prev; n != &list;) {
    ListNode* before = n->prev;  // the operation may move or replace the node
    Frisket* f = Frisket::from_link(n);
    n = before;
    const bool reached = all || (f->flags & kFrisketMarked);
    if (!f->is_group) {
      if (reached) apply(f, op, last);
      continue;
    }
    // An unmarked closed group is skipped with all it holds, while an unmarked open one is entered
    // to look for marked members.
    if (!reached && !f->is_open) continue;
    if (f->is_open)
      member_walk(f->children, op, all, whole_groups, last);
    else if (whole_groups)
      apply(f, op, last);
    else
      member_walk(f->children, op, true, whole_groups, last);
  }
}

void activate_marked(ListHead& list) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      activate_marked(f->children);
      continue;
    }
    if (f->flags & kFrisketMarked) f->flags = (f->flags | kFrisketActive) & ~kFrisketMarked;
    activate_marked(f->children);
  }
}

void deactivate(ListHead& list, bool keep_visible) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (!f->is_group) {
      // An active frisket swaps that bit for the mark; without keep_visible the active bit goes
      // and any mark stays.
      if (keep_visible && (f->flags & kFrisketActive))
        f->flags = (f->flags | kFrisketMarked) & ~kFrisketActive;
      else if (!keep_visible)
        f->flags &= ~kFrisketActive;
    }
    deactivate(f->children, keep_visible);
  }
}

}  // namespace

void deactivate_friskets(picture* p) {
  if (!p) return;
  const bool document_canvas = p->is_canvas;
  deactivate(p->frisket_list, !document_canvas);
  if (!document_canvas) return;
  renumber_group_levels(p->frisket_list, 1);
  update_menu_state();
}

int hit_frisket_at_test_point(Frisket* f) {
  if (!f || (f->is_group && f->is_open)) return 1;
  FrisketEditState& s = frisket_edit_state();
  if (!long_rect_contains_point(s.test_point, f->bounds) || !frisket_hit_test(s.test_point, f)) return 1;
  s.hit = f;
  return 0;
}

void renumber_group_levels(ListHead& list, int16_t level) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    f->group_level = level;
    renumber_group_levels(f->children, static_cast<int16_t>(level + 1));
  }
}

Frisket* for_each_member_frisket(ListHead& list, FrisketOperation op, bool all, bool whole_groups) {
  Frisket* last = nullptr;
  if (op) member_walk(list, op, all, whole_groups, last);
  return last;
}

Frisket* for_each_marked_frisket(FrisketOperation op, bool whole_groups) {
  canvas* c = current_canvas;
  if (!c || !op) return nullptr;
  // The top level is the member rule with all clear: marked friskets, marked or open groups.
  return for_each_member_frisket(c->frisket_list, op, false, whole_groups);
}

// Returning null makes apply leave the marks alone, so the mark set here stays on f when this is
// the walk's operation.
Frisket* mark_frisket(Frisket* f) {
  if (f) f->flags |= kFrisketMarked;
  return nullptr;
}

void activate_marked_friskets(picture* p) {
  if (!p) return;
  activate_marked(p->frisket_list);
  update_menu_state();
}

bool friskets_all_auto_outline(const ListHead& list) {
  if (list_head_empty(list)) return true;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    // A group is judged by its members alone, so an empty group passes; the holes of a plain
    // frisket are not looked at.
    if (f->is_group ? !friskets_all_auto_outline(f->children) : !(f->flags & kFrisketAutoOutline)) return false;
  }
  return true;
}
