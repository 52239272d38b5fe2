/*
 * Walks the nested layer lists one item per call, and finds parents, selected units and counts
 * with such walks or with recursive visitors. LayerWalker goes forward through each list and
 * LayerTreeIterator backward, so Init must come first and start at the matching end. Both keep a
 * position and a list end per level and move the position past an item before entering it, which
 * leaves the entered container one link behind. The parent searches read those positions as soon
 * as the walk stops on their item.
 */
#include "document/tree/LayerTreeIterator.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"

namespace {

// A group counts even when empty, an image layer only when it holds items. Null makes the walks
// treat the item as a leaf.
cruiser_group* container_of(cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return nullptr;
  auto* group = dynamic_cast<cruiser_group*>(item);
  if (!group) return nullptr;
  if (item->kind == kind_image_layer && list_head_empty(group->children)) return nullptr;
  return group;
}

bool is_group(const cruiser* item) { return item->kind == kind_group; }

constexpr int16_t kLastLevel = LayerTreeIterator::kLevels - 1;

}  // namespace

LayerTreeIterator& LayerTreeIterator::Init(ListHead* list, bool groups, bool from_first) {
  level = 0;
  list_ends[0] = list;
  positions[0] = list_head_empty(*list) ? list : (from_first ? list->next : list->prev);
  in_collapsed_group = 0;
  effective_selected = 0;
  saved_in_collapsed[0] = 0;
  include_groups = groups ? 1 : 0;
  return *this;
}

bool LayerWalker::Init(ListHead* list, bool groups, bool from_first) {
  LayerTreeIterator::Init(list, groups, from_first);
  return groups;
}

cruiser* LayerWalker::Next() {
  for (;;) {
    const int16_t L = level;
    ListNode* x = positions[L];
    if (x != list_ends[L] && !in_collapsed_group) {
      // Positions move on before a descent, so the container walked on level L lies just before.
      bool inside_image_layer =
          L > 0 && cruiser::from_link(positions[L - 1]->prev)->kind == kind_image_layer;
      // Items directly inside an image layer leave the state as it was last set, and those under a
      // closed group keep that group's.
      if (!inside_image_layer) effective_selected = cruiser::from_link(x)->selected;
    }
    if (x == list_ends[L]) {
      if (L == 0) return nullptr;
      level = static_cast<int16_t>(L - 1);
      // Back to the state before the descent, so leaving a closed group that lies in another
      // closed one stays collapsed.
      in_collapsed_group = saved_in_collapsed[L - 1];
      continue;
    }
    positions[L] = x->next;
    cruiser* item = cruiser::from_link(x);
    cruiser_group* container = container_of(item);
    if (!container) {
      item->tree_level = static_cast<int16_t>(L + 1);
      return item;
    }
    if (L == kLastLevel) {
      // No level is left to enter: a group ends the walk, and an image layer is returned without
      // its items.
      if (is_group(item)) return nullptr;
      item->tree_level = kLevels;
      return item;
    }
    saved_in_collapsed[L] = in_collapsed_group;
    level = static_cast<int16_t>(L + 1);
    list_ends[L + 1] = &container->children;
    positions[L + 1] = container->children.next;
    if (is_group(item) && !item->open) in_collapsed_group = 1;
    if (include_groups || !is_group(item)) {
      item->tree_level = static_cast<int16_t>(L + 1);
      return item;
    }
  }
}

cruiser* LayerTreeIterator::Next() {
  for (;;) {
    const int16_t L = level;
    ListNode* x = positions[L];
    if (x != list_ends[L] && !in_collapsed_group) {
      bool inside_image_layer =
          L > 0 && cruiser::from_link(positions[L - 1]->next)->kind == kind_image_layer;
      if (!inside_image_layer) effective_selected = cruiser::from_link(x)->selected;
    }
    if (x == list_ends[L]) {
      if (L == 0) return nullptr;
      level = static_cast<int16_t>(L - 1);
      in_collapsed_group = saved_in_collapsed[L - 1];
      // An image layer comes after the items it holds.
      cruiser* finished = cruiser::from_link(positions[L - 1]->next);
      if (!is_group(finished)) {
        // L is the level of the items just finished counted from 0, which is their container's
        // level counted from 1.
        finished->tree_level = L;
        return finished;
      }
      continue;
    }
    positions[L] = x->prev;
    cruiser* item = cruiser::from_link(x);
    cruiser_group* container = container_of(item);
    if (!container) return item;
    if (L == kLastLevel) {
      if (is_group(item)) return nullptr;
      item->tree_level = kLevels;
      return item;
    }
    saved_in_collapsed[L] = in_collapsed_group;
    level = static_cast<int16_t>(L + 1);
    list_ends[L + 1] = &container->children;
    positions[L + 1] = container->children.prev;
    // Members of a closed group are still walked; the flag only stops effective_selected from
    // following them.
    if (is_group(item) && !item->open) in_collapsed_group = 1;
    if (include_groups) {
      item->tree_level = static_cast<int16_t>(L + 1);
      return item;
    }
  }
}

// Looks from the top level inward at the containers the backward walk has entered. A closed group
// that Next has just returned counts already, since its level was entered before the return.
cruiser* LayerTreeIterator::OutermostCollapsedGroup(cruiser* fallback) const {
  for (int16_t n = 0; n < level; ++n) {
    cruiser* c = cruiser::from_link(positions[n]->next);
    if (is_group(c) && !c->open) return c;
  }
  return fallback;
}

cruiser* LayerTreeIterator::NextImageLayer() {
  for (cruiser* item = Next(); item; item = Next())
    if (item->kind == kind_image_layer) return item;
  return nullptr;
}

namespace {

// Steps a top-down walk with groups until it returns item; false when the walk ends first.
bool walk_to(LayerTreeIterator& it, cruiser_group& root, const cruiser* item) {
  it.Init(&root.children, true, false);
  for (cruiser* c = it.Next(); c; c = it.Next())
    if (c == item) return true;
  return false;
}

}  // namespace

cruiser* find_layer_parent_group(cruiser_group& root, const cruiser* item) {
  if (!item) return nullptr;
  LayerTreeIterator it;
  if (!walk_to(it, root, item)) return nullptr;
  // A container has been entered already: its own list lies one level further out.
  int16_t own = container_of(const_cast<cruiser*>(item)) ? static_cast<int16_t>(it.level - 1)
                                                        : it.level;
  // For a plain member of a top-level group own is 1 and positions[0]->next is that group; for the
  // group itself own is 0 and root is the answer.
  if (own >= 1) return cruiser::from_link(it.positions[own - 1]->next);
  return &root;
}

// Watercolour and liquid-ink layers count as non-pixel content here, and so does an image layer
// with a reference record. Groups are searched to their full depth, and an empty one gives false.
bool contains_non_pixel_content(const cruiser* item) {
  if (!item) return false;
  if (item->kind == kind_group) {
    const auto* g = dynamic_cast<const cruiser_group*>(item);
    if (!g) return false;
    for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      if (contains_non_pixel_content(cruiser::from_link(const_cast<ListNode*>(n)))) return true;
    return false;
  }
  if (item->kind != kind_image_layer) return true;
  const auto* l = dynamic_cast<const layer*>(item);
  return l && l->reference_record != nullptr;
}

cruiser* find_top_level_layer(cruiser_group& root, const cruiser* item) {
  if (!item) return nullptr;
  LayerTreeIterator it;
  if (!walk_to(it, root, item)) return nullptr;
  // A top-level container has itself been entered by now, so this link leads back to the item.
  if (it.level >= 1) return cruiser::from_link(it.positions[0]->next);
  return const_cast<cruiser*>(item);
}

namespace {

// A selected item stands for all it holds, so nothing below it is added. Selected members of a
// closed group that is not selected are passed over.
void collect_units(cruiser_group& holder, std::vector<cruiser*>& out) {
  for (ListNode* n = holder.children.next; n && n != &holder.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->selected) {
      out.push_back(item);
      continue;
    }
    cruiser_group* inner = container_of(item);
    if (inner && (item->kind == kind_image_layer || item->open)) collect_units(*inner, out);
  }
}

}  // namespace

std::vector<cruiser*> selected_layer_units(cruiser_group& root) {
  std::vector<cruiser*> out;
  collect_units(root, out);
  return out;
}

// Goes depth first in list order, a container before its items, closed groups included. The next
// link is read after the visit, so the visitor must not unlink or free the item.
void for_each_layer_below(cruiser_group& container, const LayerVisitor& visit, bool include_groups) {
  for (ListNode* n = container.children.next; n && n != &container.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (!is_group(item) || include_groups) visit(item);
    if (cruiser_group* inner = container_of(item)) for_each_layer_below(*inner, visit, include_groups);
  }
}

void for_each_selected_layer_in(cruiser_group& container, const LayerVisitor& visit, bool inherited) {
  for (ListNode* n = container.children.next; n && n != &container.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    cruiser_group* inner = container_of(item);
    const bool chosen = inherited || item->selected;
    if (is_group(item)) {
      // An open group is not visited and does not pass on its own selection, only what it
      // inherited. A closed one is visited as a single item, without its members.
      if (item->open)
        for_each_selected_layer_in(*inner, visit, inherited);
      else if (chosen)
        visit(item);
    } else if (inner) {
      if (item->selected) visit(item);
      for_each_selected_layer_in(*inner, visit, inherited || item->selected);
    } else if (chosen) {
      visit(item);
    }
  }
}

void for_each_layer_unit(const LayerVisitor& visit) {
  canvas* c = current_canvas;
  if (!c) return;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    cruiser_group* inner = container_of(item);
    if (is_group(item)) {
      // The true passed on lets plain items and closed groups inside be visited without being
      // selected.
      if (item->open)
        for_each_selected_layer_in(*inner, visit, true);
      else
        visit(item);
    } else if (inner) {
      if (item->selected) visit(item);
      for_each_selected_layer_in(*inner, visit, true);
    } else {
      visit(item);
    }
  }
}

int16_t count_visible_layers(picture* p) {
  if (!p) return 0;
  LayerWalker walk;
  // Groups are entered but not counted, and each item counts by its own hidden flag, whatever its
  // group's says.
  walk.Init(&p->children, false, true);
  int16_t count = 0;
  while (cruiser* item = walk.Next())
    if (!(item->flags & kItemHidden)) ++count;
  return count;
}

// Null for an item at the top level, one not found, or one held directly by an image layer.
cruiser* find_group_of_layer(cruiser_group& root, const cruiser* item) {
  cruiser* holder = find_layer_parent_group(root, item);
  return holder && holder != &root && holder != item && holder->kind == kind_group ? holder : nullptr;
}
