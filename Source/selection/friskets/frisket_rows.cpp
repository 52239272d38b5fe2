/*
 * Numbers a picture's friskets as rows and builds on that numbering a search, the clearing of flag
 * bits and the pick of a feather value. A visitor's 0 raises a stop flag in the shared record. The
 * enclosing loops test that flag after a group's members, so a stop deep in nested groups ends the
 * walk with the row counter still on the frisket that caused it. Row walks carry on from what the
 * record holds, so reset_frisket_walk comes before them. Friskets in closed groups have no row;
 * the bit clearing reaches them by a second walk.
 */
#include "selection/friskets/frisket_rows.h"

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "windows/BrslEditArea.h"

namespace {

bool open_group(const Frisket* f) { return f->is_group && f->is_open; }

// Calls step on every node of the list from the last to the first until it answers false; the
// node before is taken first so that step may unlink the one it is given.
template <typename Step>
void for_each_row_node(ListHead& list, Step step) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.prev; n != &list;) {
    ListNode* before = n->prev;
    if (!step(Frisket::from_link(n))) return;
    n = before;
  }
}

// The 1 is the visitor's answer that keeps a walk going.
int16_t clear_bits(Frisket* f, uint32_t bits) {
  f->flags &= ~bits;
  return 1;
}

// The rows, then every member of every group (closed ones too), losing the bits.
void clear_bits_everywhere(picture* p, uint32_t bits) {
  if (!p) return;
  const FrisketRowVisitor clear = [bits](Frisket* f, int16_t, int16_t) { return clear_bits(f, bits); };
  reset_frisket_walk();
  walk_frisket_list(p, clear, 1);
  // Members of open groups are reached a second time here, which changes nothing, since clearing a
  // bit twice gives the same flags.
  for_each_row_node(p->frisket_list, [&](Frisket* f) {
    if (f->is_group) walk_all_frisket_members(f, clear, 2);
    return true;
  });
}

}  // namespace

FrisketWalkState& frisket_walk_state() {
  static FrisketWalkState state;
  return state;
}

int32_t& remembered_path_feather() {
  static int32_t feather = 0;
  return feather;
}

void reset_frisket_walk() {
  FrisketWalkState& s = frisket_walk_state();
  s.row = 0;
  s.stopped = 0;
  s.parent = nullptr;
  s.owner = nullptr;
  s.result = nullptr;
}

int16_t frisket_walk_row() { return frisket_walk_state().row; }

// The row counter continues from the caller's, so the first member's row follows its group's. A
// stop in a nested call comes back through the flag tested at the end of the step, and parent then
// names the innermost group.
void walk_frisket_members(Frisket* group, const FrisketRowVisitor& visitor, int16_t depth) {
  if (!group) return;
  FrisketWalkState& s = frisket_walk_state();
  for_each_row_node(group->children, [&](Frisket* m) {
    m->group_level = depth;
    if (visitor && visitor(m, s.row, depth) == 0) {
      s.stopped = 1;
      s.owner = nullptr;
      s.parent = group;
      return false;
    }
    // Counted after the visitor has accepted the frisket. When the walk meets A, an open group G
    // with M and N, then B, their rows are 0 to 4, and a stop at N leaves 3 here.
    ++s.row;
    if (open_group(m)) walk_frisket_members(m, visitor, static_cast<int16_t>(depth + 1));
    return !s.stopped;
  });
}

void walk_all_frisket_members(Frisket* group, const FrisketRowVisitor& visitor, int16_t depth) {
  if (!group) return;
  FrisketWalkState& s = frisket_walk_state();
  for_each_row_node(group->children, [&](Frisket* m) {
    m->group_level = depth;
    if (visitor && visitor(m, s.all_row, depth) == 0) {
      s.all_stopped = 1;
      s.parent = group;
      return false;
    }
    ++s.all_row;
    if (m->is_group) walk_all_frisket_members(m, visitor, static_cast<int16_t>(depth + 1));
    return !s.all_stopped;
  });
}

// The first two levels are walked here and not by walk_frisket_members, because result must name
// the top-level group, which the deeper calls do not know.
void walk_frisket_list(picture* p, const FrisketRowVisitor& visitor, int16_t first_depth) {
  if (!p) return;
  FrisketWalkState& s = frisket_walk_state();
  const int16_t member_depth = static_cast<int16_t>(first_depth + 1);
  for_each_row_node(p->frisket_list, [&](Frisket* top) {
    top->group_level = first_depth;
    if (visitor && visitor(top, s.row, first_depth) == 0) {
      s.stopped = 1;
      s.owner = p;
      s.parent = nullptr;
      return false;
    }
    ++s.row;
    if (!open_group(top)) return true;
    for_each_row_node(top->children, [&](Frisket* m) {
      m->group_level = member_depth;
      if (visitor && visitor(m, s.row, member_depth) == 0) {
        s.stopped = 1;
        s.owner = nullptr;
        s.parent = top;
        s.result = top;
        return false;
      }
      ++s.row;
      if (open_group(m)) {
        walk_frisket_members(m, visitor, static_cast<int16_t>(first_depth + 2));
        // The deeper walk has set parent to the inner group; the top-level one is filled in here.
        if (s.stopped) s.result = top;
      }
      return !s.stopped;
    });
    return !s.stopped;
  });
}

Frisket* find_frisket_row(Frisket* target) {
  reset_frisket_walk();
  FrisketWalkState& s = frisket_walk_state();
  s.target = target;
  canvas* c = current_canvas;
  // Without a canvas or a target the record stays as reset: row 0, not stopped.
  if (!c || !target) return nullptr;
  // The visitor stops at the target before it is counted, so the counter holds its row index.
  const FrisketRowVisitor stop_at_target = [](Frisket* f, int16_t, int16_t) -> int16_t {
    return f == frisket_walk_state().target ? 0 : 1;
  };
  walk_frisket_list(c, stop_at_target, 1);
  return s.result;
}

void clear_frisket_active_bits(picture* p) { clear_bits_everywhere(p, kFrisketActive); }

void clear_frisket_marks() { clear_bits_everywhere(current_canvas, kFrisketMarked); }

void publish_marked_frisket_feather() {
  int32_t& feather = remembered_path_feather();
  feather = 0;
  canvas* c = current_canvas;
  if (!c) return;
  reset_frisket_walk();
  walk_frisket_list(
      c,
      [&feather](Frisket* f, int16_t, int16_t) -> int16_t {
        // A marked group is passed over, though its members are still visited when it is open.
        if (f->is_group || !(f->flags & kFrisketMarked)) return 1;
        feather = f->feather_radius;
        return 0;
      },
      1);
  // The stop flag is tested and not the value, since a marked frisket with a feather of 0 must
  // still put 0 on the control.
  if (frisket_walk_state().stopped) set_bound_controls_long(kFeatherControl, feather, false);
}

void reset_draw_mode_without_selection(BrslEditArea* view) {
  if (view) drop_draw_mode_if_no_selection(view->GetCanvas());
}
