/*
 * Walks the tree depth first and appends the items a command should act on, replacing selected
 * groups by their members.
 */
#include "document/tree/selected_items.h"

namespace {

const cruiser_group* as_group(const cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return nullptr;
  auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group) return nullptr;
  // An image layer without children counts as a plain item, so selecting it yields the layer
  // itself.
  if (item->kind == kind_image_layer && list_head_empty(group->children)) return nullptr;
  return group;
}

template <typename Visit>
void for_each_child(const cruiser_group& group, Visit visit) {
  for (const ListNode* n = group.children.next; n && n != &group.children; n = n->next)
    visit(const_cast<cruiser*>(cruiser::from_link(n)));
}

// Members are taken whatever their own selected flag says. A group holding X and an inner group H
// with Y gives X, Y, H.
void append_members(const cruiser_group& group, std::vector<cruiser*>& out) {
  for_each_child(group, [&](cruiser* child) {
    if (child->kind == kind_group) {
      if (auto* inner = dynamic_cast<const cruiser_group*>(child)) append_members(*inner, out);
    }
    out.push_back(child);
  });
}

void walk(const cruiser_group& group, std::vector<cruiser*>& out) {
  for_each_child(group, [&](cruiser* item) {
    const cruiser_group* as = as_group(item);
    if (item->selected) {
      // The selected group itself is not added, so an empty one contributes nothing.
      if (as)
        append_members(*as, out);
      else
        out.push_back(item);
    } else if (as) {
      walk(*as, out);
    }
  });
}

}  // namespace

void collect_selected_items(const cruiser_group& root, std::vector<cruiser*>& out) {
  out.clear();
  walk(root, out);
}
