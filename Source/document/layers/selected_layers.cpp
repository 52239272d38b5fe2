#include "document/layers/selected_layers.h"

#include <algorithm>
#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_search.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "scripts/session_script.h"
#include "selection/floating/layer_adjuster.h"
#include "tbx_rect.h"
#include "transform/group_contents.h"
#include "windows/edit_area_registry.h"

namespace {

// The group's items at any depth: whether one is of the kind, and whether all but groups are.
bool holds_kind(const cruiser* group, int16_t kind) {
  bool found = false;
  if (auto* g = dynamic_cast<cruiser_group*>(const_cast<cruiser*>(group)))
    for_each_layer_below(*g, [&](cruiser* item) { found = found || item->kind == kind; }, true);
  return found;
}

bool holds_only(const cruiser* group, bool (*accepted)(int16_t kind)) {
  bool only = true;
  if (auto* g = dynamic_cast<cruiser_group*>(const_cast<cruiser*>(group)))
    for_each_layer_below(*g, [&](cruiser* item) { only = only && (item->kind == kind_group || accepted(item->kind)); }, true);
  return only;
}

bool holds_locked(const cruiser* group) {
  bool locked = false;
  if (auto* g = dynamic_cast<cruiser_group*>(const_cast<cruiser*>(group)))
    for_each_layer_below(*g, [&](cruiser* item) { locked = locked || (item->flags & kItemLocked); }, true);
  return locked;
}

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

bool summarize_selected_layers(SelectionSummary* out) {
  if (!out) return false;
  BrslEditArea* view = current_edit_area();
  SelectionSummary s;
  reset_layer_list_walk();
  bool first = true;
  if (canvas* c = current_canvas) {
    for_each_layer_below(*c, [&](cruiser* item) {
      if (!item->selected) return;
      ++s.total;
      switch (item->kind) {
        case kind_group: {
          ++s.groups;
          if (holds_kind(item, kind_shape)) s.some_shape = 1;
          if (holds_kind(item, kind_image_layer)) s.some_image = 1;
          if (holds_kind(item, kind_dynamic_layer)) s.some_dynamic = 1;
          if (!(holds_only(item, [](int16_t k) { return k == kind_shape; }) && s.some_shape)) s.only_shapes = 0;
          if (!(holds_only(item, [](int16_t k) { return k == kind_image_layer; }) && s.some_image)) s.only_images = 0;
          if (!(holds_only(item, [](int16_t k) { return k == kind_dynamic_layer; }) && s.some_dynamic)) s.only_dynamic = 0;
          if (holds_locked(item)) s.none_locked = 0;
          if (item->open) s.open_group = 1;
          break;
        }
        case kind_shape:
          ++s.shapes;
          s.only_images = 0;
          s.only_dynamic = 0;
          s.some_shape = 1;
          if (const auto* sh = dynamic_cast<const shape*>(item); sh && !list_head_empty(sh->members)) ++s.compound_shapes;
          break;
        case kind_dynamic_layer:
          s.only_images = 0;
          s.only_shapes = 0;
          s.some_dynamic = 1;
          break;
        case kind_text:
          ++s.texts;
          break;
        default:
          if (is_pixel_layer_kind(item->kind)) {
            ++s.image_layers;
            s.only_shapes = 0;
            s.only_dynamic = 0;
            s.some_image = 1;
          }
          break;
      }
      if (view) {
        const ShortRect r = layer_outline_view_rect(view, item);
        if (first) s.outline = r;
        else tbx_union_rect(&s.outline, &r, &s.outline);
        first = false;
      }
      if (item->flags & kItemLocked) s.none_locked = 0;
    }, true);
  }
  *out = s;
  return view && s.total > 0;
}

cruiser* lowest_selected_layer(canvas* c, cruiser* item) {
  SelectionSummary s;
  summarize_selected_layers(&s);
  if (s.image_layers == 1 && s.groups == 0 && s.shapes == 0 && !s.some_dynamic) return item;
  if (!c) return item;
  const int32_t canvas_row = count_layer_list_rows(c);
  int32_t lowest = -1;
  for_each_layer_below(*c, [&](cruiser* member) {
    if (!member->selected) return;
    const int32_t row = layer_list_row_of(member);
    lowest = std::max(lowest, row < 0 ? canvas_row : row);
  }, true);
  if (lowest < 0 || lowest >= canvas_row) return c;
  return layer_list_item_at_row(lowest);
}

bool no_layer_locked() {
  canvas* c = current_canvas;
  if (!c) return true;
  bool locked = false;
  for_each_layer_below(*c, [&](cruiser* item) { locked = locked || (item->flags & kItemLocked); }, true);
  return !locked;
}

void toggle_layer_visibility(cruiser* item) {
  if (!item) return;
  const bool show = (item->flags & kItemHidden) != 0;
  if (show) item->flags &= ~kItemHidden;
  else item->flags |= kItemHidden;
  Layers::Instance().SetItemVisible(item, show);
  canvas* c = current_canvas;
  if (!c) return;
  if (item->kind != kind_group) update_canvas_rect(c, item, nullptr, true, true);
  set_document_changed(c->document_changed, true);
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
