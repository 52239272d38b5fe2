#include "document/layers/selected_layers.h"

#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/layers/layer_search.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/document_globals.h"
#include "scripts/session_script.h"
#include "transform/group_contents.h"
#include "windows/edit_area_registry.h"

namespace {

bool& marquee_setting() {
  static bool shown = true;
  return shown;
}

}  // namespace

uint8_t selected_items_are_image_layers(const cruiser* container) {
  const auto* list = dynamic_cast<const cruiser_group*>(container);
  if (!list) return 1;
  for (const ListNode* n = list->children.next; n && n != &list->children; n = n->next) {
    const cruiser* item = cruiser::from_link(const_cast<ListNode*>(n));
    if (item->kind == kind_group && item->open) {
      // The members are examined, and then the items above the group as well.
      if (!selected_items_are_image_layers(item)) return 0;
      continue;
    }
    if (!item->selected) continue;
    if (item->kind == kind_group && !group_holds_only_image_layers(item)) return 0;
    if (item->kind >= kind_shape && item->kind <= kind_text) return 0;
  }
  return 1;
}

void for_each_selected_layer(const std::function<void(cruiser*)>& procedure) {
  canvas* c = current_canvas;
  if (!c) return;
  // Collected first: a procedure may move or restack what it is given.
  std::vector<cruiser*> selected;
  for_each_selected_layer_in(*c, [&](cruiser* item) { selected.push_back(item); }, false);
  for (cruiser* item : selected) procedure(item);
}

void make_layer_current_in_front_canvas(cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item) return;
  c->set_current_layer(item);
  c->invalidate_window();
}

bool floater_show_marquee() { return marquee_setting(); }

void set_floater_show_marquee(int16_t value, bool) {
  marquee_setting() = value != 0;
  canvas* c = current_canvas;
  if (c && c->current_layer) for_each_selected_layer(make_layer_current_in_front_canvas);
  record_short_setting(kFloaterShowMarqueeSetting, value);
  set_bound_controls_bool(kFloaterShowMarqueeControl, value != 0, false);
  set_menu_condition(kFloaterShowMarqueeCondition, value != 0 ? 1 : 0);
}
