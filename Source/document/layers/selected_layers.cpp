/*
 * Answers questions about the selected layers of the current canvas and changes their selection,
 * visibility and marquee. The code walks the layer tree in two ways: for_each_layer_below with
 * true goes into closed groups as well, while walk_group_rows reaches what the Layers list shows.
 * Which walk a function uses decides whether a hidden group member counts. The row walks take
 * plain callbacks and pass their results through a user pointer. Functions that change the
 * selection flags directly refresh the channels and layer controls afterwards, except
 * deselect_group_members, which leaves that to its caller.
 */
#include "document/layers/selected_layers.h"

#include <algorithm>
#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_indicators.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_search.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_provider.h"
#include "document/layers/text_layer_edit_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/shape.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/selection_commands.h"
#include "shapes/point_hits.h"
#include "tbx_rect.h"
#include "transform/group_contents.h"
#include "windows/edit_area_registry.h"

namespace {

// The group's items at any depth: whether one is of the kind, and whether all but groups are.
bool holds_kind(const cruiser* group, int16_t kind) {
  // The walk has no early stop, so the result is gathered with an or over all the members.
  // Something that is not a group gives false.
  bool found = false;
  if (auto* g = dynamic_cast<cruiser_group*>(const_cast<cruiser*>(group)))
    for_each_layer_below(*g, [&](cruiser* item) { found = found || item->kind == kind; }, true);
  return found;
}

bool holds_only(const cruiser* group, bool (*accepted)(int16_t kind)) {
  // Nested groups are passed over and judged by their members. An empty group gives true, so
  // summarize_selected_layers also asks for the matching some_ flag.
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

// The one store of the marquee setting, on at start: floater_show_marquee reads it and
// set_floater_show_marquee writes it through the reference.
bool& marquee_setting() {
  static bool shown = true;
  return shown;
}

}  // namespace

uint8_t selected_items_are_image_layers(const cruiser* container) {
  // A container that cannot have children, null included, holds nothing to object to and gives 1.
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
    if (item->kind == kind_group && !group_has_only_image_layers(item)) return 0;
    // The test is a range, so it depends on the numeric order of the kind constants: every kind
    // from kind_shape through kind_text is refused.
    if (item->kind >= kind_shape && item->kind <= kind_text) return 0;
  }
  return 1;
}

std::vector<cruiser*> collect_selected_layers(canvas* c) {
  std::vector<cruiser*> selected;
  // With false a closed group comes back as one unit, so a caller does not get the group and its
  // members separately.
  if (c) for_each_selected_layer_in(*c, [&](cruiser* item) { selected.push_back(item); }, false);
  return selected;
}

void for_each_selected_layer(const std::function<void(cruiser*)>& procedure) {
  // Collected first: a procedure may move or restack what it is given.
  for (cruiser* item : collect_selected_layers(current_canvas)) procedure(item);
}

bool summarize_selected_layers(SelectionSummary* out) {
  if (!out) return false;
  BrslEditArea* view = current_edit_area();
  // The only_ flags and none_locked start at 1 and are cleared by what the walk finds. With
  // nothing selected they are still 1, so they mean something only together with total.
  SelectionSummary s;
  reset_layer_list_walk();
  bool first = true;
  if (canvas* c = current_canvas) {
    for_each_layer_below(*c, [&](cruiser* item) {
      if (!item->selected) return;
      // The walk visits groups and their members alike, so a selected group with two selected
      // members adds 3 to total.
      ++s.total;
      switch (item->kind) {
        case kind_group: {
          ++s.groups;
          if (holds_kind(item, kind_shape)) s.some_shape = 1;
          if (holds_kind(item, kind_image_layer)) s.some_image = 1;
          if (holds_kind(item, kind_dynamic_layer)) s.some_dynamic = 1;
          // The some_ flags above must be set before these tests. If the first selected item is a
          // group of two shapes, some_shape becomes 1 and only_shapes stays 1, while only_images
          // and only_dynamic drop to 0.
          if (!(holds_only(item, [](int16_t k) { return k == kind_shape; }) && s.some_shape)) s.only_shapes = 0;
          if (!(holds_only(item, [](int16_t k) { return k == kind_image_layer; }) && s.some_image)) s.only_images = 0;
          if (!(holds_only(item, [](int16_t k) { return k == kind_dynamic_layer; }) && s.some_dynamic)) s.only_dynamic = 0;
          // A locked member at any depth counts as a locked selection, even when the group itself
          // is not locked; the group's own flag is tested after the switch.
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
        // The first outline is copied, so the zeroed starting rectangle never enters the union.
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
  // The result is ignored on purpose: it is false without a front view, but the counts needed here
  // are filled in anyway.
  summarize_selected_layers(&s);
  if (s.image_layers == 1 && s.groups == 0 && s.shapes == 0 && !s.some_dynamic) return item;
  if (!c) return item;
  // Rows are counted from the top, so the number of rows is one past the last item and can stand
  // for the canvas beneath them all.
  const int32_t canvas_row = count_layer_list_rows(c);
  int32_t lowest = -1;
  for_each_layer_below(*c, [&](cruiser* member) {
    if (!member->selected) return;
    const int32_t row = layer_list_row_of(member);
    // A selected item without a row counts as the canvas row. With 10 rows and selected items at
    // rows 2 and 5 the result is the item at row 5; one more selected inside a closed group raises
    // it to 10, which gives the canvas.
    lowest = std::max(lowest, row < 0 ? canvas_row : row);
  }, true);
  // A value of -1 means that nothing was selected, which also gives the canvas.
  if (lowest < 0 || lowest >= canvas_row) return c;
  return layer_list_item_at_row(lowest);
}

namespace {

// Carries the view into the row walk and the results out of it; first stays null until a selected
// item is met, and so doubles as the test for an empty result.
struct OutlineHits {
  BrslEditArea* view = nullptr;
  ShortRect outline{};
  int16_t count = 0;
  cruiser* first = nullptr;
};

int16_t collect_selected_outline(cruiser*, cruiser* member, int32_t, int16_t, void* user) {
  auto* hits = static_cast<OutlineHits*>(user);
  if (!member->selected) return 1;
  const ShortRect r = layer_outline_view_rect(hits->view, member);
  if (!hits->first) {
    hits->first = member;
    hits->outline = r;
  } else {
    tbx_union_rect(&hits->outline, &r, &hits->outline);
  }
  ++hits->count;
  return 1;
}

int16_t deselect_listed(cruiser*, cruiser* member, int32_t, int16_t, void*) {
  if (!member->selected) return 1;
  member->selected = 0;
  // Only shapes have point selections to clear, and only those that were selected get here.
  if (auto* s = member->kind == kind_shape ? dynamic_cast<shape*>(member) : nullptr) clear_point_selections_in_shape(s);
  return 1;
}

// From the top down: a selected item is cleared and its members left alone, any other container
// looked into. True when something changed.
bool clear_marks(cruiser_group& container) {
  bool changed = false;
  for (ListNode* n = container.children.prev; n && n != &container.children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    if (item->selected) {
      item->selected = 0;
      changed = true;
    } else if (auto* inner = dynamic_cast<cruiser_group*>(item);
               inner && (item->kind == kind_group ? item->open != 0 : !list_head_empty(inner->children))) {
      // The call stands before the or, since the other order would skip the remaining containers
      // once something had changed.
      changed = clear_marks(*inner) || changed;
    }
  }
  return changed;
}

}  // namespace

bool hit_test_selected_layer_outlines(ShortRect* outline, int16_t* count, cruiser** first) {
  OutlineHits hits;
  hits.view = current_edit_area();
  if (!hits.view) return false;
  reset_layer_list_walk();
  if (canvas* c = current_canvas) walk_group_rows(c, collect_selected_outline, 1, &hits);
  // The count is written even when nothing is selected, as 0, while outline and first then keep
  // the caller's values.
  if (count) *count = hits.count;
  if (!hits.first) return false;
  if (outline) *outline = hits.outline;
  if (first) *first = hits.first;
  return true;
}

void deselect_group_members(cruiser* container) {
  // Only the flags are cleared: the point selections of shapes stay, and nothing is redrawn.
  if (auto* g = dynamic_cast<cruiser_group*>(container))
    for_each_layer_below(*g, [](cruiser* item) { item->selected = 0; }, true);
}

void clear_layer_selection_marks() {
  canvas* c = current_canvas;
  if (!c) return;
  bool changed = false;
  if (c->current_layer) {
    deselect_layers(c, false);
    changed = true;
  }
  // As in clear_marks, the call comes first so that it runs even when the current layer has
  // already been deselected.
  changed = clear_marks(*c) || changed;
  if (!changed) return;
  rebuild_channels_list();
  refresh_layer_controls(true);
}

void discard_empty_text_layer(canvas* c) {
  if (!c) return;
  // Discarding comes before the walk, so the walk meets only the items that remain.
  discard_empty_text_layer_quietly(c);
  reset_layer_list_walk();
  walk_group_rows(c, deselect_listed, 1, nullptr);
  redraw_bound_controls(kControlLayerList, false);
  rebuild_channels_list();
  refresh_layer_controls(false);
}

void refresh_layers_palette_state() {
  if (!find_bound_quickdraw_rect(kControlLayerList)) return;
  refresh_layers_palette();
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_bound_controls_bool(kFloaterShowMarqueeControl, show_layer_indicators() != 0, false);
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
  // Read before the flag is changed: a hidden item is to be shown, and the palette is told the
  // same new state.
  const bool show = (item->flags & kItemHidden) != 0;
  if (show) item->flags &= ~kItemHidden;
  else item->flags |= kItemHidden;
  Layers::Instance().SetItemVisible(item, show);
  canvas* c = current_canvas;
  // Without a current canvas the flag and the palette have changed already; only the redraw and
  // the document mark are left out.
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
  // Stored before the layers are made current again, so that anything asking floater_show_marquee
  // during that step gets the new value.
  marquee_setting() = value != 0;
  canvas* c = current_canvas;
  if (c && c->current_layer) for_each_selected_layer(make_layer_current_in_front_canvas);
  record_short_setting(kFloaterShowMarqueeSetting, value);
  set_bound_controls_bool(kFloaterShowMarqueeControl, value != 0, false);
  set_menu_condition(kFloaterShowMarqueeCondition, value != 0 ? 1 : 0);
}
