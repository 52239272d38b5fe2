#include "document/layers/layer_search.h"

#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/shape_hit_testing.h"

void for_each_layer_deep(cruiser_group* group, const std::function<void(cruiser*)>& procedure) {
  if (!group) return;
  ListHead& list = group->children;
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    procedure(item);
    if (item->kind == kind_group) for_each_layer_deep(dynamic_cast<cruiser_group*>(item), procedure);
  }
}

cruiser* find_layer_of_kind(canvas* c, int16_t kind, const FixedPoint* point) {
  if (!c) return nullptr;
  std::vector<cruiser*> found;
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item->kind == kind) found.push_back(item);
  });
  if (kind != kind_shape) return found.empty() ? nullptr : found.front();
  if (!point) return nullptr;
  const ShapePreferences& prefs = shape_preferences();
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (const auto* s = dynamic_cast<const shape*>(*it); s && shape_hit_test(*s, *point, prefs.reach, prefs.flags))
      return *it;
  return nullptr;
}
