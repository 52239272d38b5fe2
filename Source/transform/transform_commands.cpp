#include "transform/transform_commands.h"

#include "document/tree/cruiser_group.h"
#include "scripts/session_script.h"

bool group_has_only_pixel_layers(const cruiser* item) {
  if (!item || item->kind != kind_group) return false;
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group) return false;
  for (const ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    const cruiser* child = cruiser::from_link(n);
    if (child->kind == kind_shape) continue;
    if (child->kind != kind_group || !group_has_only_pixel_layers(child)) return false;
  }
  return true;
}
