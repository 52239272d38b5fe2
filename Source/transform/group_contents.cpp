#include "transform/group_contents.h"

#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"

bool group_holds_only_image_layers(const cruiser* item) {
  if (!item || item->kind != kind_group) return false;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  if (!g) return false;
  for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    const cruiser* member = cruiser::from_link(const_cast<ListNode*>(n));
    if (member->kind == kind_image_layer) continue;
    if (!group_holds_only_image_layers(member)) return false;
  }
  return true;
}
