/*
 * Applies one layer-stack undo record by unlinking layers from their sibling lists and linking
 * them back, and rewrites the record on the way so that the next application reverses this one.
 * Control enters at apply_layer_stack_step, which picks a helper by the record's kind and leaves
 * the kind itself unchanged. Places are kept as pointers to the preceding list node, so the order
 * in which several items are walked decides whether that node is back in place when it is needed.
 * note_moved_item fills the list that the steps with several items walk.
 */
#include "document/undo/undo_layer_stack.h"

#include <new>

#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/cruiser.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_apply.h"
#include "selection/draw_mode.h"
#include "tbx_memory.h"

namespace {

// Linking after a node: the node may be a sibling's or the owner's list head.
void link_after(ListNode* after, cruiser* item) {
  if (after) list_prepend(*after, item->link);
}

void set_current(canvas* c, cruiser* item) { c->set_current_layer(item); }

void reselect(canvas* c) { make_first_selected_layer_current(c); }

// The undo applier's deselection, which records nothing.
void deselect(canvas* c) { deselect_all_layers(c); }

cruiser* top_group(canvas* c, cruiser* item) { return find_layer_top_group(c, item); }

// Accepts null and items that are not groups, so callers can pass on whatever top_group gave them.
void recompute(cruiser* p) {
  if (p && p->kind == kind_group) recompute_group_bounds(p);
}

// The canvas keeps its own pair of mask flags; a layer without a mask leaves them as they were.
void mirror(canvas* c, cruiser* l) {
  if (l && l->attributes.mask_present) {
    c->current_mask_enabled = l->attributes.mask_enabled;
    c->current_mask_inverted = l->attributes.mask_inverted;
  }
}

// The cast holds as long as the link is the first member of UndoMovedItem.
UndoMovedItem* entry_of(ListNode* n) { return reinterpret_cast<UndoMovedItem*>(n); }

template <typename Fn>
void each_entry(UndoRecord* r, bool last_first, Fn&& fn) {
  ListHead& h = r->moved_items;
  if (list_head_empty(h)) return;
  for (ListNode* n = last_first ? h.prev : h.next; n != &h;) {
    // The neighbour is read before fn runs, so the walk does not depend on the entry's links
    // afterwards.
    ListNode* next = last_first ? n->prev : n->next;
    fn(*entry_of(n));
    n = next;
  }
}

// Takes the added layer out of the stack. The record keeps the layer, the node it stood after and
// the canvas's mask flags, which is what layer_deleted needs to put it back.
void layer_added(UndoRecord* r, canvas* c, int16_t kind_after) {
  cruiser* l = r->second_object;
  if (!l) return;
  // The enclosing group is looked up while the layer is still linked; its bounds are recomputed
  // once the layer is gone.
  cruiser* p = top_group(c, l);
  r->previous_node = l->link.prev;
  r->saved_masking[0] = c->current_mask_enabled;
  r->saved_masking[1] = c->current_mask_inverted;
  list_unlink(l->link);
  r->first_object = l;
  recompute(p);
  set_current(c, p);
  reselect(c);
  CanvasSelectionState& s = c->selection_state;
  if (kind_after == undo_unfloat_selection && !s.draw_mode &&
      (s.friskets_rasterised || s.mask_selection)) {
    if (s.marquee_shown) s.marquee = c->mask_bounds;
    apply_selection_draw_mode(2);
  }
}

void layer_deleted(UndoRecord* r, canvas* c) {
  cruiser* l = r->first_object;
  if (!l) return;
  set_current(c, l);
  c->current_mask_enabled = r->saved_masking[0];
  c->current_mask_inverted = r->saved_masking[1];
  link_after(r->previous_node, l);
  r->second_object = l;
  r->first_object = nullptr;
  recompute(top_group(c, c->current_layer));
  reselect(c);
}

// Trades the layer's place with the noted one, so the same step serves undo and redo. With
// siblings A B C, C as the layer and the list head as previous_node, the result is C A B and the
// record now holds B; applied again, C goes back after B.
void layer_order(UndoRecord* r, canvas* c) {
  cruiser* l = r->first_object;
  if (!l) return;
  cruiser* p = top_group(c, l);
  ListNode* prev = l->link.prev;
  list_unlink(l->link);
  link_after(r->previous_node, l);
  recompute(p);
  r->previous_node = prev;
  reselect(c);
}

// The held layer takes the place of the one in the stack and the two objects change roles in the
// record. The place is read before the unlink, and currency passes on if the outgoing layer had
// it.
void distort(UndoRecord* r, canvas* c) {
  cruiser* h = r->first_object;
  cruiser* s = r->second_object;
  if (!h || !s) return;
  cruiser* p = top_group(c, s);
  ListNode* prev = s->link.prev;
  list_unlink(s->link);
  link_after(prev, h);
  recompute(p);
  if (c->current_layer == s) set_current(c, h);
  r->second_object = h;
  r->first_object = s;
  reselect(c);
}

void drop_undone(UndoRecord* r, canvas* c) {  // kind 10
  deselect(c);
  each_entry(r, false, [](UndoMovedItem& e) {
    list_unlink(e.item->link);
    link_after(e.after, e.item);
    e.item->selected = 0;
    e.after = nullptr;
  });
  cruiser* t = r->second_object;
  set_current(c, t);
  mirror(c, t);
  // The layer or group that was current before the drop is made current again by name: the first
  // selected row is not it when it sits inside a closed group, whose rows the Layers list hides,
  // and the drop would then come back with no layer current.
  if (t && find_layer_parent_group(*c, t))
    select_layer(c, t, false, false, false);
  else
    reselect(c);
}

void drop_redone(UndoRecord* r, canvas* c) {  // kind 9
  deselect(c);
  // Last to first, so that each noted predecessor is in place again when drop_undone walks first
  // to last. For X A B with entries A and B, B is noted after A, then A after X; undoing links A
  // after X and then B after A.
  each_entry(r, true, [r](UndoMovedItem& e) {
    e.after = e.item->link.prev;
    list_unlink(e.item->link);
    list_append(r->held_layers, e.item->link);
  });
  reselect(c);
}

// Each held layer replaces its partner in the stack. Item and partner are then swapped in the
// entry, which makes the step its own reverse.
void exchange_layers(UndoRecord* r, canvas* c) {  // kind 11
  each_entry(r, false, [r, c](UndoMovedItem& e) {
    cruiser* h = e.item;
    cruiser* s = e.partner;
    if (!h || !s) return;
    ListNode* prev = s->link.prev;
    list_unlink(h->link);
    list_unlink(s->link);
    link_after(prev, h);
    list_append(r->held_layers, s->link);
    if (c->current_layer == s) set_current(c, h);
    e.item = s;
    e.partner = h;
  });
  recompute(r->target);
  set_current(c, r->target);
  mirror(c, r->target);
  reselect(c);
}

// A grouping's record keeps, in its second object, the layer that was current before it: undoing
// the grouping makes that layer current again rather than whichever selected member comes first.
void group_undone(UndoRecord* r, canvas* c) {  // kind 13
  cruiser* g = r->first_object;
  // Read before deselect, which clears the mark.
  const uint8_t group_selected = g ? g->selected : 0;
  deselect(c);
  if (!g) return;
  r->previous_node = g->link.prev;
  list_unlink(g->link);
  // The group stays marked as the grouping left it, so that redoing finds it selected.
  g->selected = group_selected;
  // First to last, noting where each member stood in the group at that moment. For members A and
  // B, A is noted after the list head, and so is B, because A has already left. ungroup_undone
  // goes last to first: B after the head, then A after the head, which gives A B again.
  each_entry(r, false, [](UndoMovedItem& e) {
    ListNode* prev = e.item->link.prev;
    list_unlink(e.item->link);
    link_after(e.after, e.item);
    e.item->selected = 1;
    e.after = prev;
  });
  cruiser* before = r->second_object;
  // The canvas is tested by itself because it can be the noted item too; a layer found under no
  // parent falls back to reselect.
  if (before && (before == c || find_layer_parent_group(*c, before)))
    select_layer(c, before, false, false, false);
  else
    reselect(c);
}

void ungroup_undone(UndoRecord* r, canvas* c) {  // kind 12
  deselect(c);
  cruiser* g = r->first_object;
  if (!g) return;
  each_entry(r, true, [](UndoMovedItem& e) {
    ListNode* prev = e.item->link.prev;
    list_unlink(e.item->link);
    link_after(e.after, e.item);
    e.item->selected = 0;
    e.after = prev;
  });
  // The group is linked after its members have left the stack, matching group_undone, which noted
  // the group's place before bringing them back.
  link_after(r->previous_node, g);
  recompute(g);
  reselect(c);
}

// Kinds 14 and 15 keep the layer to make current in the second object.
void wrap(UndoRecord* r, canvas* c, bool unwrap) {
  // Read before the loop, which may touch the stack, and stored afterwards: the current layer and
  // the second object trade places, ready for the opposite step.
  cruiser* saved = c->current_layer;
  each_entry(r, false, [r, unwrap](UndoMovedItem& e) {
    cruiser* m = e.item;
    auto* g = static_cast<cruiser_group*>(e.partner);
    if (!m || !g) return;
    list_unlink(m->link);
    list_unlink(g->link);
    if (unwrap) {
      link_after(g->link.prev, m);
      list_append(r->held_layers, g->link);
    } else {
      link_after(m->link.prev, g);
      list_append(g->children, m->link);
    }
  });
  set_current(c, r->second_object);
  r->second_object = saved;
  reselect(c);
}

}  // namespace

// The entry lives in a cleared tbx block, so it has to be given back through the tbx calls, not
// with delete. The list head is set up on first use, recognised by its null next pointer.
bool note_moved_item(UndoRecord* r, cruiser* item, ListNode* after, cruiser* partner) {
  if (!r || !item) return false;
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(UndoMovedItem)));
  if (!block) return false;
  auto* e = new (block) UndoMovedItem;
  e->item = item;
  e->after = after;
  e->partner = partner;
  if (r->moved_items.next == nullptr) list_head_init(r->moved_items);
  list_append(r->moved_items, e->link);
  return true;
}

// True means that the kind was handled, even if the helper returned early because the record had
// no layer to work on.
bool apply_layer_stack_step(UndoRecord* r) {
  canvas* c = r->owner;
  if (!c) return false;
  switch (r->kind) {
    case undo_layer_added:
    case undo_float_selection:
      layer_added(r, c, undo_kind_after_apply(r->kind));
      return true;
    case undo_layer_deleted:
    case undo_unfloat_selection:
      layer_deleted(r, c);
      return true;
    case undo_layer_order:
      layer_order(r, c);
      return true;
    case undo_distort:
      distort(r, c);
      return true;
    case undo_drop:
      drop_undone(r, c);
      return true;
    case undo_undrop:
      drop_redone(r, c);
      return true;
    case undo_layer_exchange:
      exchange_layers(r, c);
      return true;
    case undo_group:
      group_undone(r, c);
      return true;
    case undo_ungroup:
      ungroup_undone(r, c);
      return true;
    case undo_wrap_in_group:
      wrap(r, c, true);
      return true;
    case undo_unwrap_from_group:
      wrap(r, c, false);
      return true;
    default:
      return false;
  }
}
