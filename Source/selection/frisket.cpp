/*
 * Builds, frees, copies, measures, selects, orients and hit-tests trees of outlines that hang
 * together through intrusive list links. Most operations recurse through a frisket's children,
 * which are the members of a group, but act as holes in a plain outline when a point is tested.
 * Freeing a frisket or a list frees the whole tree beneath it, so pointers to members end with it.
 * Selection is kept in kFrisketBusy on each node, apart from the active, marked and hidden flags,
 * which the code here only reads or copies.
 */
#include "selection/frisket.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

#include "app/values/long_rects.h"
#include "effects/paths/path_outlines.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

static_assert(offsetof(Frisket, link) == 0, "a list node must be its frisket");

namespace {

// The next link is read after fn returns, so fn must not unlink or free the member it is given.
template <typename Fn>
void for_each_member(ListHead& list, Fn&& fn) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) fn(Frisket::from_link(n));
}

// Children take the state whether or not the parent is a group, so the holes of a plain outline
// follow it too.
void set_selected(Frisket* f, bool on) {
  if (on)
    f->flags |= kFrisketBusy;
  else
    f->flags &= ~kFrisketBusy;
  for_each_member(f->children, [on](Frisket* m) { set_selected(m, on); });
}

}  // namespace

namespace {

void free_outline_blocks(Frisket* f) {
  while (!list_head_empty(f->outline_blocks)) {
    ListNode* block = f->outline_blocks.next;
    list_unlink(*block);
    tbx_free_block(block);
  }
}

}  // namespace

void free_frisket(Frisket* f) {
  if (!f) return;
  // A frisket that was never put in a list has null links and must not be unlinked.
  if (f->link.next && f->link.prev) list_unlink(f->link);
  free_frisket_list(f->children);
  free_outline_blocks(f);
  delete f;
}

// A head whose next is still null is initialised instead of walked; in either case the list is
// left empty and ready for use.
void free_frisket_list(ListHead& head) {
  if (!head.next) {
    list_head_init(head);
    return;
  }
  ListNode* node = head.next;
  while (node && node != &head) {
    // Taken before the delete, since the link lies inside the frisket being freed.
    ListNode* next = node->next;
    Frisket* f = Frisket::from_link(node);
    f->link.next = f->link.prev = nullptr;
    free_frisket_list(f->children);
    free_outline_blocks(f);
    delete f;
    node = next;
  }
  list_head_init(head);
}

// The result is a deep copy that belongs to the caller and is in no list. The outline blocks are
// not duplicated. When memory runs out at any depth, what was built so far is freed and null is
// returned.
Frisket* duplicate_frisket(const Frisket& source) {
  Frisket* copy = new (std::nothrow) Frisket;
  if (!copy) return nullptr;
  // The copy starts unselected; its other flags carry over.
  copy->flags = source.flags & ~kFrisketBusy;
  copy->is_group = source.is_group;
  copy->is_open = source.is_open;
  copy->last_point = source.last_point;
  copy->feather_radius = source.feather_radius;
  copy->bounds = source.bounds;
  copy->control_point_count = source.control_point_count;
  copy->group_level = source.group_level;
  copy->opacity = source.opacity;
  copy->shape_kind = source.shape_kind;
  std::copy(std::begin(source.name), std::end(source.name), std::begin(copy->name));
  try {
    copy->points = source.points;
    copy->control_points = source.control_points;
  } catch (const std::bad_alloc&) {
    delete copy;
    return nullptr;
  }
  if (!list_head_empty(source.children)) {
    for (const ListNode* n = source.children.next; n != &source.children; n = n->next) {
      Frisket* member = duplicate_frisket(*Frisket::from_link(n));
      if (!member) {
        // Members already appended have to go as well, which a plain delete would not see to here.
        free_frisket(copy);
        return nullptr;
      }
      list_append(copy->children, member->link);
    }
  }
  return copy;
}

namespace {

// Replaces the target's friskets by duplicates of the source's that pass the test, in order; the
// target ends empty when a duplicate cannot be made.
template <typename Test>
void copy_friskets_where(ListHead& target, const ListHead& source, Test wanted) {
  // The target is emptied before the source is read, so the two must be different lists.
  free_frisket_list(target);
  if (list_head_empty(source)) return;
  for (const ListNode* n = source.next; n != &source; n = n->next) {
    if (!wanted(*Frisket::from_link(n))) continue;
    Frisket* copy = duplicate_frisket(*Frisket::from_link(n));
    if (!copy) {
      free_frisket_list(target);
      return;
    }
    list_append(target, copy->link);
  }
}

}  // namespace

void copy_frisket_list(ListHead& target, const ListHead& source) {
  copy_friskets_where(target, source, [](const Frisket&) { return true; });
}

// The test is frisket_is_active, not kFrisketMarked. A group with one active member is copied
// whole, its inactive members included.
void copy_marked_friskets(ListHead& target, const ListHead& source) {
  copy_friskets_where(target, source, [](const Frisket& f) { return frisket_is_active(f); });
}

void compute_frisket_bounds(Frisket* f) {
  if (!f) return;
  LongRect r;
  long_rect_reset(r);
  if (!f->is_group) {
    // last_point is an index, hence the + 1; the count never passes the points really stored.
    const int32_t count = std::min<int32_t>(f->last_point + 1, static_cast<int32_t>(f->points.size()));
    for (int32_t i = 0; i < count; ++i) {
      const FrisketPoint& p = f->points[static_cast<size_t>(i)];
      long_rect_add_point(LongPoint{p.h, p.v}, r);
    }
    // A curve reaches out to its controls, beyond the polygon flattened from it.
    if (f->control_point_count > 0 && !f->control_points.empty()) {
      LongRect curve;
      compute_path_curve_bounds(*f, curve);
      long_rect_union(curve, r);
    }
  }
  // Each member's bounds are recomputed before they are united, so one call on the root refreshes
  // the whole tree.
  for_each_member(f->children, [&r](Frisket* m) {
    compute_frisket_bounds(m);
    long_rect_union(m->bounds, r);
  });
  f->bounds = r;
}

bool frisket_is_active(const Frisket& f) {
  if (f.flags & kFrisketActive) return true;
  if (!f.is_group || list_head_empty(f.children)) return false;
  for (const ListNode* n = f.children.next; n != &f.children; n = n->next)
    if (frisket_is_active(*Frisket::from_link(n))) return true;
  return false;
}

// True only when the frisket was not selected before; one already selected is left as it is,
// members included.
bool select_frisket(Frisket* f) {
  if (!f || (f->flags & kFrisketBusy)) return false;
  set_selected(f, true);
  return true;
}

void deselect_frisket(Frisket* f, bool do_it) {
  if (f && do_it) set_selected(f, false);
}

namespace {

// Gives the number of edges, each from point i to i + 1: five stored points with last_point 4 make
// four edges. No edge joins the last point to the first, so a closed outline has to repeat its
// first point. Without points the result can be -1.
int32_t outline_points(const Frisket& f) {
  return f.is_group ? 0 : std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
}

// Crossings of the ray from the point to the right with the outline's edges.
int16_t ray_crossings(const LongPoint& p, const Frisket& f) {
  int16_t count = 0;
  const int32_t n = outline_points(f);
  for (int32_t i = 0; i < n; ++i) {
    const FrisketPoint& e0 = f.points[static_cast<size_t>(i)];
    const FrisketPoint& e1 = f.points[static_cast<size_t>(i + 1)];
    if (e0.v == e1.v) continue;
    const FrisketPoint& a = e0.v > e1.v ? e0 : e1;  // the lower end on the screen
    const FrisketPoint& b = e0.v > e1.v ? e1 : e0;
    if (a.h < p.h && b.h < p.h) continue;
    if (p.v < b.v || p.v > a.v) continue;
    if (a.h > p.h && b.h > p.h) {
      // An edge counts at its lower end but not at its upper one, so a shared corner is not
      // counted twice: with edges from v 0 to 10 and 10 to 20, a ray at v 10 crosses only the
      // first.
      if (b.v != p.v) ++count;
      continue;
    }
    // Positive when the edge passes to the right of the point. With a at h 0, v 10 and b at h 10,
    // v 0, a point at h 2, v 5 gives -20 + 50 = 30 and counts; at h 8 it gives -30 and does not.
    const int32_t d = tbx_fixed_mul(p.h - a.h, b.v - a.v) - tbx_fixed_mul(p.v - a.v, b.h - a.h);
    if (d > 0 && b.v != p.v) ++count;
  }
  return count;
}

}  // namespace

bool frisket_hit_test(const LongPoint& point, Frisket* f) {
  if (!f || (f->flags & kFrisketHidden)) return false;
  if (f->is_group) {
    for (ListNode* n = f->children.next; n && n != &f->children; n = n->next)
      if (frisket_hit_test(point, Frisket::from_link(n))) return true;
    return false;
  }
  if (f->flags & kFrisketCurved) {
    // The curve itself decides, holes included; without its control records it holds nothing.
    if (f->control_point_count > 0 && !f->control_points.empty()) return path_curve_contains_point(f, point);
    return false;
  }
  if (outline_points(*f) <= 0) return false;
  if ((ray_crossings(point, *f) & 1) == 0) return false;
  // A hit in a child is a hit in a hole. As the child tests its own children the same way, an
  // island inside the hole belongs to the outline again.
  for (ListNode* n = f->children.next; n && n != &f->children; n = n->next)
    if (frisket_hit_test(point, Frisket::from_link(n))) return false;
  return true;
}

// direction is 0 or 1, and children get the opposite at each level, so holes run against their
// outline.
int orient_frisket(Frisket* f, int direction) {
  if (!f) return 1;
  const int32_t n = outline_points(*f);
  if (n > 0) {
    double s = 0;
    const double y0 = f->points[0].v / 65536.0;
    for (int32_t i = 0; i < n; ++i) {
      const FrisketPoint& a = f->points[static_cast<size_t>(i)];
      const FrisketPoint& b = f->points[static_cast<size_t>(i + 1)];
      // Sums to twice the signed area, with heights taken from the first point. A 10 by 10 square
      // running right along its top, then down, gives -200, so direction 0; a zero sum counts as
      // 1.
      s += (b.h / 65536.0 - a.h / 65536.0) * (a.v / 65536.0 + b.v / 65536.0 - 2 * y0);
    }
    const int now = s >= 0 ? 1 : 0;
    if (now != direction) std::reverse(f->points.begin(), f->points.begin() + n + 1);
  }
  for (ListNode* m = f->children.next; m && m != &f->children; m = m->next)
    orient_frisket(Frisket::from_link(m), 1 - direction);
  return 1;
}

void compute_frisket_list_bounds(ListHead& list, bool groups_only) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (!groups_only || f->is_group) compute_frisket_bounds(f);
  }
}

// The first match in list order wins, and a group yields the member that was hit, never itself.
Frisket* find_frisket_at(const LongPoint& point, ListHead& list) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      if (Frisket* found = find_frisket_at(point, f->children)) return found;
    } else if ((f->flags & kFrisketActive) && frisket_hit_test(point, f)) {
      return f;
    }
  }
  return nullptr;
}

void select_all_friskets(ListHead& list) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) set_selected(Frisket::from_link(n), true);
}

void deselect_all_friskets(ListHead& list) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) set_selected(Frisket::from_link(n), false);
}

void deselect_all_friskets_if(ListHead& list, bool flag) {
  if (flag) deselect_all_friskets(list);
}

// Does not stop at the first newly selected frisket, because the rest must be selected too.
bool select_all_friskets_reporting(ListHead& list) {
  bool newly = false;
  for (ListNode* n = list.next; n && n != &list; n = n->next)
    if (select_frisket(Frisket::from_link(n))) newly = true;
  return newly;
}

bool frisket_is_marked(const Frisket& f) {
  if (f.flags & kFrisketMarked) return true;
  if (!f.is_group) return false;
  for (const ListNode* n = f.children.next; n && n != &f.children; n = n->next)
    if (frisket_is_marked(*Frisket::from_link(n))) return true;
  return false;
}
